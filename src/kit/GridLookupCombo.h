#pragma once
// A drop-down list whose list is a grid (grouped, styled, several columns): the combo keeps
// its items (text and key, as kit::PreencherLista and the data links use them), and the
// drop-down shows the grid over the same rows; choosing a row there chooses the item of its
// key. Rows of the grid without an item are left alone.

#include <QComboBox>
#include <QString>

class QFrame;

namespace kit {

class GridView;

class GridLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit GridLookupCombo(QWidget *parent = nullptr);
    ~GridLookupCombo() override;

    // The grid of the drop-down; a screen gives it its model and columns.
    GridView *View() const { return m_view; }
    // The grid's field holding an item's key ("ID" unless set).
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString &aField) { m_keyField = aField; }

    void showPopup() override;
    void hidePopup() override;
    bool PopupVisible() const;
    // Chooses the item of the grid's record, as a click on its row does; false when the
    // record has no item.
    bool Escolher(int aRecordIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_popup;
    GridView *m_view;
    QString m_keyField = QStringLiteral("ID");
};

} // namespace kit
