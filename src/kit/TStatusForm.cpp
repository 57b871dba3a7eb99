/*
 * Shows one small status window while the main thread is busy. ShowStatus and SetCaption reach the
 * window through ensure, which creates it on demand and remembers it in g_status; HideStatus
 * destroys it. ShowStatus must paint by itself, because a busy caller does not return to the event
 * loop. All of this has to run on the main thread, as widgets require.
 */
#include "kit/DesktopGateway.h"
#include "kit/TStatusForm.h"

#include "base/Gateway.h"
#include "kit/znColors.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the window is deleted, even if the owning main window deletes it as
// a child. A later ensure then makes a new window instead of touching a dead one.
QPointer<TStatusForm> g_status;
constexpr int kCorBorda = 10188068;
} // namespace

TStatusForm::TStatusForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TStatusForm"));
    // The window the user was working in keeps the activation and the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(591, 85);
    const QColor border = ColorFromTColor(kCorBorda);

    // The border panel: the window's edge in the border colour, white inside.
    QPalette edge = palette();
    edge.setColor(QPalette::Window, border);
    setPalette(edge);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    // These two pixels around the contents leave the window's own background visible, and that is
    // the border.
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QPalette band = m_caption->palette();
    band.setColor(QPalette::Window, border);
    band.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(band);
    m_caption->setAutoFillBackground(true);
    m_caption->setContentsMargins(8, 2, 8, 4);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    outer->addWidget(m_caption);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlBorda"));
    QPalette white = body->palette();
    white.setColor(QPalette::Window, Qt::white);
    body->setPalette(white);
    body->setAutoFillBackground(true);
    auto *bodyBox = new QVBoxLayout(body);
    bodyBox->setContentsMargins(12, 8, 12, 8);
    m_message = new QLabel(body);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setWordWrap(true);
    // A message holding characters such as "<" is shown as written, not read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    QFont semibold = QApplication::font();
    semibold.setWeight(QFont::DemiBold);
    m_message->setFont(semibold);
    bodyBox->addWidget(m_message, 1);
    outer->addWidget(body, 1);
}

TStatusForm *TStatusForm::Instance()
{
    return g_status;
}

TStatusForm *TStatusForm::ensure()
{
    if (!g_status)
        g_status = new TStatusForm(kit::DesktopGateway::MainForm());
    return g_status;
}

void TStatusForm::centreOnOwner()
{
    // Centres on the main window when it is visible, else on the primary screen; with neither,
    // area stays invalid and the window is not moved.
    QRect area;
    if (QWidget *owner = kit::DesktopGateway::MainForm(); owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

QString TStatusForm::Caption() const
{
    return m_caption->text();
}

QString TStatusForm::Message() const
{
    return m_message->text();
}

void TStatusForm::ShowStatus(const QString &aMsg, const QString &aCaption)
{
    TStatusForm *form = ensure();
    if (!aCaption.trimmed().isEmpty())
        form->m_caption->setText(aCaption);
    form->m_message->setText(aMsg);
    // Placed just when it appears, so a series of messages during one operation does not make the
    // window jump.
    if (!form->isVisible())
        form->centreOnOwner();
    form->show();
    // Paints directly, without waiting for a paint event from the loop.
    form->repaint();
    // Paint now; user input waits, so no other action starts in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TStatusForm::SetCaption(const QString &aCaption)
{
    ensure()->m_caption->setText(aCaption);
}

void TStatusForm::HideStatus()
{
    if (!g_status)
        return;
    g_status->close();
    // Deleted at once rather than later, so g_status is null when this returns and the next
    // ShowStatus starts with a new window and an empty caption.
    delete g_status.data();
}
