#include "kit/TActivePanelForm.h"

#include <QMouseEvent>

TActivePanelForm::TActivePanelForm(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(36, 117, 155));
    setPalette(pal);
    setAutoFillBackground(true);
    OnMouseClickOutside = [this] { FecharComCancelar(); };
}

void TActivePanelForm::FecharComCancelar()
{
    done(2);
}

void TActivePanelForm::reject()
{
    done(2);
}

// A pop-up window receives every click while it is open (Qt's counterpart of holding
// the mouse capture); one outside its bounds is the click that closes it.
void TActivePanelForm::mousePressEvent(QMouseEvent *event)
{
    if ((windowFlags() & Qt::Popup) == Qt::Popup && !rect().contains(event->position().toPoint())) {
        m_mouseInDialog = false;
        event->accept();
        if (OnMouseClickOutside)
            OnMouseClickOutside();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TActivePanelForm::enterEvent(QEnterEvent *event)
{
    m_mouseInDialog = true;
    QDialog::enterEvent(event);
}

void TActivePanelForm::leaveEvent(QEvent *event)
{
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        m_mouseInDialog = false;
    QDialog::leaveEvent(event);
}
