#pragma once
// Base of the borderless pop-up pickers: a click anywhere outside the window closes it
// with the modal result cancel (2).

#include <QDialog>

#include <functional>

class TActivePanelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TActivePanelForm(QWidget *parent = nullptr);

    // Runs when the user clicks outside the window; FecharComCancelar unless replaced.
    std::function<void()> OnMouseClickOutside;
    bool MouseInDialog() const { return m_mouseInDialog; }

    void FecharComCancelar();
    // Every other way of closing (Esc, the window closing) also answers cancel.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_mouseInDialog = false;
};
