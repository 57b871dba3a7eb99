/*
 * Supplies what small dialogs and wizards share. The maker's texts all go through lerSetting to
 * the application settings file, and nothing is kept here between calls. The widget makers return
 * objects already parented to the caller's widget, so Qt deletes them with it; FonteTamanho and
 * PintarFundo give them their common look.
 */
#include "app/ui/AppJanelas.h"
#include "app/TSettings.h"

#include "kit/TznButton.h"
#include "kit/znColors.h"
#include "base/znMemIniFileUtils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>

namespace {
const QString SecaoSettings = QStringLiteral("settings");

QString lerSetting(const QString &aKey, const QString &aDefault)
{
    // Before TSettings::Initialize has run there is no settings object, and callers get the
    // default.
    if (!Settings)
        return aDefault;
    return ReadIniString(Settings->ApplicationSettingsFileName(), SecaoSettings, aKey, aDefault);
}
} // namespace

QString NomeFabricante()
{
    const QString nome = lerSetting(QStringLiteral("NomeFabricante"), QString()).trimmed();
    // A key holding only spaces counts as absent, since the text was trimmed first.
    return nome.isEmpty() ? QStringLiteral("Ostrel") : nome;
}

QString PaginaSuporte()
{
    return lerSetting(QStringLiteral("PaginaSuporte"), QString()).trimmed();
}

QString SettingSuporte(const QString &aChave)
{
    return lerSetting(aChave, QString()).trimmed();
}

QString TextoDireitos()
{
    return QStringLiteral("© %1 %2.").arg(QDate::currentDate().year()).arg(NomeFabricante());
}

QFont FonteTamanho(int aPointSize, bool aBold)
{
    QFont f = QApplication::font();
    f.setPointSize(aPointSize);
    f.setBold(aBold);
    return f;
}

QLabel *NovoTexto(const QString &aNome, const QString &aTexto, QWidget *aParent, int aTamanho, bool aNegrito)
{
    auto *l = new QLabel(aTexto, aParent);
    l->setObjectName(aNome);
    l->setWordWrap(true);
    // With the default size of 0 the label keeps its inherited font and aNegrito has no effect.
    if (aTamanho > 0)
        l->setFont(FonteTamanho(aTamanho, aNegrito));
    return l;
}

QVBoxLayout *NovaPaginaAssistente(QStackedWidget *aPaginas, const QString &aNome, QWidget **aPagina)
{
    auto *p = new QWidget(aPaginas);
    p->setObjectName(aNome);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(24, 16, 24, 16);
    // Pages take their stack index from the order of these calls.
    aPaginas->addWidget(p);
    if (aPagina)
        *aPagina = p;
    return l;
}

void PintarFundo(QWidget *aWidget, const QColor &aColor)
{
    QPalette pal = aWidget->palette();
    pal.setColor(QPalette::Window, aColor);
    aWidget->setPalette(pal);
    // Without this a plain child widget would let its parent's background show instead of the new
    // colour.
    aWidget->setAutoFillBackground(true);
}

TznButton *NovoBotaoDialogo(QWidget *aParent, const QString &aCaption, const QString &aName, int aModalResult,
                            bool aDefault)
{
    auto *bt = new TznButton(aCaption, aParent);
    bt->setObjectName(aName);
    bt->setMinimumSize(100, 30);
    bt->setFocusPolicy(Qt::StrongFocus);
    bt->SetModalResult(aModalResult);
    for (TznCustomButtonStyle *s : {static_cast<TznCustomButtonStyle *>(bt->Style()),
                                    static_cast<TznCustomButtonStyle *>(bt->HotStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->PressedStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->DownStyle())})
        s->SetFont(FonteTamanho(10));
    if (aDefault) {
        bt->SetDefaultAction(daDefault);
        bt->Style()->SetColor(LightenColor(kit::clHighlight(), 70));
    }
    // Measured after the styles have their font; a hint of 120 gives 136, while one of 60 stays at
    // 100.
    bt->setMinimumWidth(qMax(100, bt->sizeHint().width() + 16));
    return bt;
}

QWidget *NovaBarraInferior(QWidget *aParent, QBoxLayout **aLayout)
{
    auto *bar = new QWidget(aParent);
    bar->setObjectName(QStringLiteral("pnBottom"));
    // Less the margins of 10 above and below, 32 remain for buttons at least 30 high.
    bar->setFixedHeight(52);
    PintarFundo(bar, LightenColor(kit::clBtnFace(), 30));
    auto *box = new QHBoxLayout(bar);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(8);
    if (aLayout)
        *aLayout = box;
    return bar;
}

void CentralizarJanela(QWidget *aWindow, QWidget *aOwner)
{
    QRect area;
    // frameGeometry is in screen coordinates only for a top-level owner.
    if (aOwner && aOwner->isVisible())
        area = aOwner->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    // Uses the current size, so aWindow must be sized before the call: 400 by 300 over an owner at
    // (100, 100) of 800 by 600 lands at (300, 250).
    QRect r(QPoint(0, 0), aWindow->size());
    r.moveCenter(area.center());
    aWindow->move(r.topLeft());
}
