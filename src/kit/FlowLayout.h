#pragma once
// A layout that puts its items in a row and starts a new row when the next one does not
// fit, so a bar of buttons or boxes wraps on a narrow window instead of widening it. A
// spacer keeps its width within a row and is dropped at the start of a new one; an
// expanding spacer takes the row's free width (what addStretch does in a box layout).
// Hidden widgets take no room.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 3, int rowSpacing = 3);
    ~FlowLayout() override;

    void addSpacing(int width);
    void addStretch();

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_rowSpacing;
};
