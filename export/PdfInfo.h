// The document information of the PDF files the program writes: title,
// subject and creator as a viewer's document properties and pdfinfo show
// them. QPdfWriter of this Qt sets only the title and the creator, so the
// whole dictionary is added to the file Qt wrote by an incremental update
// (a new dictionary object, a cross-reference section for it and a trailer
// naming it), the way PDF editors add to a file without rewriting it.
#pragma once

#include <QByteArray>
#include <QString>

struct PdfDocumentInfo {
    QString title;   // the task file's name
    QString subject; // the processor label
};

// "Chronalis <version>".
QString PdfCreator();

// pdf with info as its document information; pdf itself when it has no
// trailer to add to.
QByteArray WithDocumentInfo(const QByteArray& pdf, const PdfDocumentInfo& info);
