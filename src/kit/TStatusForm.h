#pragma once
// A borderless waiting window shown while a slow operation runs on the main thread.
// One at a time; it exists only between ShowStatus (or SetCaption) and HideStatus.

#include <QWidget>

class QLabel;

class TStatusForm : public QWidget
{
    Q_OBJECT
public:
    // Creates the window when there is none; a caption blank after trimming keeps the
    // caption shown before. Shows and paints it at once.
    static void ShowStatus(const QString &aMsg, const QString &aCaption = QString());
    static void SetCaption(const QString &aCaption);
    // Closes and frees the window, when there is one.
    static void HideStatus();
    // The window while it exists, else nullptr.
    static TStatusForm *Instance();

    QString Caption() const;
    QString Message() const;

private:
    explicit TStatusForm(QWidget *owner);
    static TStatusForm *ensure();
    void centreOnOwner();

    QLabel *m_caption = nullptr;
    QLabel *m_message = nullptr;
};
