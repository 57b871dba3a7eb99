#pragma once
// The kit's owner-drawn button. It takes its look from four state styles (normal, hot,
// pressed, down) and can answer Enter or Esc for its window.

#include "kit/TznCustomButtonStyle.h"

#include <QAbstractButton>
#include <QPointer>

class QPainter;

enum TznButtonAlignment { baCenter, baLeft, baRight, baTop, baBottom };
enum TznButtonDefaultAction { daNone, daDefault, daCancel };
enum TznButtonTemplate { btNormal, btWqButton, btWqToolButton };

class TznButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TznButton(QWidget *parent = nullptr);
    explicit TznButton(const QString &caption, QWidget *parent = nullptr);
    ~TznButton() override;

    // A dialog's command button: named, captioned, closing the dialog with modalResult and
    // answering Enter (daDefault) or Esc (daCancel).
    static TznButton *DialogButton(QWidget *parent, const QString &objectName, const QString &caption,
                                   int modalResult, TznButtonDefaultAction action, int minWidth = 80);

    TznMainButtonStyle *Style() const { return m_style; }
    TznButtonStyle *HotStyle() const { return m_hotStyle; }
    TznButtonStyle *PressedStyle() const { return m_pressedStyle; }
    TznButtonStyle *DownStyle() const { return m_downStyle; }

    TznButtonAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TznButtonAlignment value);
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    int CaptionMargin() const { return m_captionMargin; }
    void SetCaptionMargin(int value);
    bool CaptionVisible() const { return m_captionVisible; }
    void SetCaptionVisible(bool value);
    TznButtonDefaultAction DefaultAction() const { return m_defaultAction; }
    void SetDefaultAction(TznButtonDefaultAction value);
    QColor DefaultBorderColor() const { return m_defaultBorderColor; }
    void SetDefaultBorderColor(const QColor &value);
    // The toggled state (drawn with DownStyle); not Qt's pressed state.
    bool Down() const { return m_down; }
    void SetDown(bool value);
    bool RoundCorners() const { return m_roundCorners; }
    void SetRoundCorners(bool value);
    int RoundValue() const { return m_roundValue; }
    void SetRoundValue(int value);
    TznButtonTemplate Template() const { return m_template; }
    void SetTemplate(TznButtonTemplate value);
    // Given to the window (a QDialog) when the button is clicked; once every click handler
    // has run the dialog closes with it, unless a handler set the dialog's result back to 0.
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }

    // Run-time state.
    bool IsHot() const { return m_hot; }
    bool IsPressed() const { return m_pressed; }
    bool IsActive() const { return m_active; }

    QSize sizeHint() const override;

protected:
    // The drawing steps.
    virtual void DrawButton(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle);
    virtual void DrawCaption(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle);
    virtual void StyleFontChanged();
    virtual void DrawBackground(QPainter &p, TznCustomButtonStyle *aStyle);
    virtual void DrawFrame(QPainter &p, TznCustomButtonStyle *aStyle);
    virtual void DrawDefaultFrame(QPainter &p);
    virtual void DrawDisabledGlyph(QPainter &p);
    virtual void DrawFlatBorder(QPainter &p, TznCustomButtonStyle *aStyle);
    virtual void DrawGlyph(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle);
    virtual void Draw3DBorder(QPainter &p, TznCustomButtonStyle *aStyle);
    virtual void PaintDown(QPainter &p);
    virtual void DrawFocus(QPainter &p);
    virtual void PaintHot(QPainter &p);
    virtual void PaintNormal(QPainter &p);
    virtual void DrawTemplate(QPainter &p, TznThemeColor aThemeColor, int aLuma);
    virtual void PaintPressed(QPainter &p);
    virtual void DrawRoundFrame(QPainter &p, TznCustomButtonStyle *aStyle);
    virtual void StyleChanged();

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void onFocusChanged(QWidget *now);
    void watchWindow();
    void pressFromKeyboard();
    bool canTakeFocus() const;
    TznCustomButtonStyle *glyphSource(TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle) const;
    QPoint glyphPosition(QSize glyph) const;
    void onClicked();
    void closeWindow();
    void connectCloseLast();

    TznMainButtonStyle *m_style = nullptr;
    TznButtonStyle *m_hotStyle = nullptr;
    TznButtonStyle *m_pressedStyle = nullptr;
    TznButtonStyle *m_downStyle = nullptr;

    TznButtonAlignment m_alignment = baCenter;
    int m_margin = 2;
    int m_captionMargin = 2;
    bool m_captionVisible = true;
    TznButtonDefaultAction m_defaultAction = daNone;
    QColor m_defaultBorderColor;
    bool m_down = false;
    bool m_roundCorners = false;
    int m_roundValue = 5;
    TznButtonTemplate m_template = btNormal;
    int m_modalResult = 0;

    bool m_hot = false;
    bool m_pressed = false;
    bool m_held = false;
    bool m_inside = false;
    bool m_active = false;

    QPointer<QWidget> m_watchedWindow;
    QMetaObject::Connection m_focusConnection;
};

// The edit ("...") and delete ("X") buttons of an editable grid row, side by side in one
// panel for the cell; named so that tests find them.
struct TznBotoesDeLinha {
    QWidget *painel;
    TznButton *editar;
    TznButton *apagar;
};
TznBotoesDeLinha CriarBotoesDeLinha(QWidget *parent);
