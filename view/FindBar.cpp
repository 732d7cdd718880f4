#include "view/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

CFindBar::CFindBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(new QLabel(QStringLiteral("Find:")));
    m_pLine = new QLineEdit;
    m_pLine->setPlaceholderText(QStringLiteral("task name, * and ? allowed"));
    m_pLine->setClearButtonEnabled(true);
    layout->addWidget(m_pLine, 1);
    auto* next = new QToolButton;
    next->setText(QStringLiteral("Next"));
    layout->addWidget(next);
    m_pNote = new QLabel;
    layout->addWidget(m_pNote);
    m_pOnlyMatching = new QCheckBox(QStringLiteral("Only matching"));
    layout->addWidget(m_pOnlyMatching);
    m_pOnlyMisses = new QCheckBox(QStringLiteral("Only missed"));
    m_pOnlyMisses->setToolTip(QStringLiteral("Only the rows with a missed deadline"));
    layout->addWidget(m_pOnlyMisses);
    m_pHidden = new QToolButton;
    m_pHiddenMenu = new QMenu(m_pHidden);
    m_pHidden->setMenu(m_pHiddenMenu);
    m_pHidden->setPopupMode(QToolButton::InstantPopup);
    m_pHidden->setToolTip(QStringLiteral("Rows hidden with H: choose one to show it again"));
    layout->addWidget(m_pHidden);
    auto* close = new QToolButton;
    close->setText(QStringLiteral("Close"));
    layout->addWidget(close);
    SetHidden({});

    connect(m_pLine, &QLineEdit::textChanged, this, &CFindBar::textChanged);
    connect(next, &QToolButton::clicked, this, [this] { emit nextRequested(1); });
    connect(m_pOnlyMatching, &QCheckBox::toggled, this, &CFindBar::filterChanged);
    connect(m_pOnlyMisses, &QCheckBox::toggled, this, &CFindBar::filterChanged);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    m_pLine->installEventFilter(this);
    hide();
}

void CFindBar::Open()
{
    show();
    raise();
    m_pLine->setFocus();
    m_pLine->selectAll();
}

QString CFindBar::Text() const
{
    return m_pLine->text();
}

bool CFindBar::OnlyMatching() const
{
    return m_pOnlyMatching->isChecked();
}

bool CFindBar::OnlyMisses() const
{
    return m_pOnlyMisses->isChecked();
}

void CFindBar::SetNote(const QString& note)
{
    m_pNote->setText(note);
}

QString CFindBar::Note() const
{
    return m_pNote->text();
}

void CFindBar::SetHidden(const std::vector<std::pair<int, QString>>& hidden)
{
    m_pHiddenMenu->clear();
    m_pHidden->setText(QStringLiteral("Hidden (%1)").arg(hidden.size()));
    m_pHidden->setEnabled(!hidden.empty());
    for (const auto& [channel, name] : hidden) {
        const int c = channel;
        m_pHiddenMenu->addAction(QStringLiteral("Show %1").arg(name), this, [this, c] { emit showHidden(c); });
    }
    if (!hidden.empty()) {
        m_pHiddenMenu->addSeparator();
        m_pHiddenMenu->addAction(QStringLiteral("Show all (Shift+H)"), this, [this] { emit showHidden(-1); });
    }
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pLine)
        return false;
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // Return is taken whole: the line would hand it on to the dialog, whose
    // default button closes the program.
    const bool mine = key->key() == Qt::Key_F3 || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter;
    if (!mine)
        return false;
    if (override) {
        // The bar's keys go to the bar, ahead of the window's shortcuts.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        hide();
        emit closed();
    } else {
        emit nextRequested(shift ? -1 : 1);
    }
    return true;
}
