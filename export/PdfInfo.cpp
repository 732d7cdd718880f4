/*
 * Appends a new information dictionary to a finished PDF. The last trailer supplies the next free
 * object number, the catalogue and the previous cross-reference offset, and the bytes already
 * there stay unchanged. Offsets count from the start of the array, so the result must be written
 * from the start of a file.
 */
#include "export/PdfInfo.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

// A PDF text string in UTF-16BE with its byte order mark, written in hex so
// that no character needs escaping.
QByteArray PdfText(const QString& text)
{
    QByteArray bytes("<FEFF");
    // Four digits per UTF-16 unit: "A" becomes 0041, and a character outside the basic plane gives
    // its two surrogates.
    for (const QChar c : text)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

} // namespace

QString PdfCreator()
{
    return QStringLiteral("Chronalis " CHRONALIS_VERSION);
}

QByteArray WithDocumentInfo(const QByteArray& pdf, const PdfDocumentInfo& info)
{
    // The last trailer: the number of objects, the catalogue and where the
    // cross-reference section it closes starts.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (trailerAt < 0)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const QRegularExpressionMatch xref = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(trailer);
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch())
        return pdf;
    // Size is one more than the highest object number, so it is the first free one.
    const int object = size.captured(1).toInt();

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    // Taken after the newline, since the cross-reference entry must point at the object's first
    // digit.
    const qsizetype objectAt = out.size();
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    out += QByteArray::number(object) + " 0 obj\n<<\n";
    out += "/Title " + PdfText(info.title) + '\n';
    out += "/Subject " + PdfText(info.subject) + '\n';
    out += "/Creator " + PdfText(PdfCreator()) + '\n';
    out += "/Producer " + PdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + '\n';
    out += "/CreationDate (D:" + now.toLatin1() + "Z)\n";
    out += ">>\nendobj\n";
    const qsizetype sectionAt = out.size();
    out += "xref\n" + QByteArray::number(object) + " 1\n";
    // An entry must be exactly 20 bytes, so the space before the newline counts.
    out += QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // Readers start from the last trailer, so it repeats Root and reaches the older objects
    // through Prev. If Size was 12, the dictionary is object 12 and Size becomes 13.
    out += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
        + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + xref.captured(1).toLatin1() + "\n>>\n";
    out += "startxref\n" + QByteArray::number(sectionAt) + "\n%%EOF\n";
    return out;
}
