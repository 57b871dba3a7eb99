#pragma once
// The search box above a list grid: 300 ms after the last keystroke the grid shows only
// the rows in which some searchable column contains the text.

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

class QAction;
class QTimer;
namespace kit { class GridView; }

class TznFilterEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TznFilterEdit(QWidget *parent = nullptr);

    kit::GridView *TableView() const { return m_tableView; }
    void SetTableView(kit::GridView *value) { m_tableView = value; }
    QString TipText() const { return m_tipText; }
    void SetTipText(const QString &value);
    bool TipShowing() const { return m_tipShowing; }
    QTimer *Timer() const { return m_timer; }
    QAction *ClearButton() const { return m_clearAction; }

    // Shows the tip again; the grid's filter stays as it is.
    void ClearFilter();

protected:
    virtual void ShowTip();
    virtual void HideTip();
    virtual void BoxEntered();
    virtual void BoxLeft();
    virtual void FilterTimer();
    virtual void BoxTextChanged();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<kit::GridView> m_tableView;
    QString m_tipText = QStringLiteral("Enter text filter");
    QTimer *m_timer;
    bool m_tipShowing = false;
    QColor m_keptTextColor;
    QAction *m_searchAction;
    QAction *m_clearAction;
};

// Filters the view by the text over its searchable columns that are visible or grouped;
// a null or empty text switches the filter off (its conditions stay).
void FilterTableView(kit::GridView *aView, const QVariant &aText);
