/*
 * Drives the life of a screen embedded in another window. Open resets the state, ShowFrame
 * attaches the frame, restores its detail panel and calls UpdateFrame, and CloseFrame saves the
 * panel's state and marks the frame closed. The period buttons go through BtFiltroDataClick, which
 * turns a button's Tag into FDataDe and FDataAte, builds the filter text and then calls
 * FiltroDataAlterado. Several virtual methods are empty hooks for derived screens. Preferences go
 * through the global Settings, and are skipped while it is null.
 */
#include "app/ui/TModelFrame.h"

#include "app/TSettings.h"
#include "data/BrFormat.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "base/znDateUtils.h"
#include "base/Protegido.h"

#include <QAction>
#include <QLayout>

TModelFrame::TModelFrame(QWidget *AnOwner) : QFrame(nullptr), FOwner(AnOwner)
{
    // The parent test leaves a frame that sits in a widget tree to its parent, since a Qt parent
    // deletes its children; only a detached frame is deleted here.
    if (AnOwner)
        kit::Ligar(AnOwner, &QObject::destroyed, this, [this] { if (!parent()) delete this; });
}

TModelFrame::TModelFrame(QWidget *AnOwner, QWidget *AParent) : QFrame(AParent), FOwner(AnOwner)
{
    // The owner frees the frame even while it is detached from any parent.
    if (AnOwner && AnOwner != AParent)
        kit::Ligar(AnOwner, &QObject::destroyed, this, [this] { if (!parent()) delete this; });
    // The bare constructor does not come here, so it keeps the header's initial values:
    // FCanExecOperation stays false there, and ExecutarOperacao does nothing until it is set.
    initDefaults();
}

TModelFrame::TModelFrame(QWidget *AnOwner, QWidget *AParent, IznFrameAction *aFrameAction)
    : TModelFrame(AnOwner, AParent)
{
    // Assigned in the body because a delegating constructor cannot initialise members itself. The
    // pointer is only stored; the frame does not delete it.
    FFrameAction = aFrameAction;
}

TModelFrame::~TModelFrame() = default;

void TModelFrame::ExecutarOperacao(const std::function<void()> &anOperacao)
{
    // Tested when the command runs, not when its action is created, so a later SetCanExecOperation
    // affects existing actions too.
    if (!CanExecOperation())
        return;
    kit::Protegido(anOperacao);
}

QAction *TModelFrame::CriarAcao(const QString &aTexto, const QString &aNome, const QIcon &anIcone,
                                const std::function<void()> &aComando)
{
    // The frame is the action's Qt parent and frees it. With an empty aComando the action stays
    // unconnected and the caller has to connect it.
    auto *a = new QAction(anIcone, aTexto, this);
    a->setObjectName(aNome);
    if (aComando)
        kit::Ligar(a, &QAction::triggered, this, [this, aComando] { ExecutarOperacao(aComando); });
    return a;
}

void TModelFrame::initDefaults()
{
    resize(714, 469);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    FActive = false;
    FPSScale = 0;
    FIsPortrait = false;
    FCanExecOperation = true;
    FCreated = false;
    FHasConfig = false;
    FConfigCols = false;
    FColStartIndex = 0;
    FCustomPrint = false;
    FCustomExport = false;
    // -1 means "not measured yet"; ConfigurarPainelDetalhes replaces it with the panel's real
    // width.
    FBkDetPanelWidth = -1;
    FTipo = -1;
    FOpened = true;
}

void TModelFrame::SetFilterText(const QString &value)
{
    FFilterText = value;
}

int TModelFrame::GetPSScale() const
{
    return FPSScale;
}

QDate TModelFrame::hoje() const
{
    // A day given to SetHoje wins over the system clock, which makes the periods repeatable.
    return FHoje.isValid() ? FHoje : QDate::currentDate();
}

// Each call flips the button: pressing it sets the period and releasing it turns the filter off.
// Both ways end in a new filter text and a FiltroDataAlterado call.
void TModelFrame::BtFiltroDataClick(TznButton *aButton)
{
    if (!aButton)
        return;
    // At most one period button stays down, so the previous one is released first. FCurrentBtData
    // is a QPointer and reads as null once its button is destroyed.
    if (FCurrentBtData && FCurrentBtData != aButton)
        FCurrentBtData->SetDown(false);
    aButton->SetDown(!aButton->Down());
    const bool pressed = aButton->Down();
    // A button without a Tag property reads as 0, the 7-day period.
    const int tag = aButton->property("Tag").toInt();

    QString texto;
    if (pressed)
        FCurrentBtData = aButton;
    else {
        FCurrentBtData = nullptr;
        texto = QStringLiteral("(todos)");
    }
    // Releasing a button does not clear FDataDe and FDataAte; this flag is what tells that the
    // period is off.
    FUsarFiltroData = pressed;

    // Tag 9 keeps the dates the screen set beforehand. Other tags start from the widest range, so
    // a case that sets only one end leaves the other open.
    if (pressed && tag != 9) {
        const QDate today = hoje();
        FDataDe = MenorDataHora();
        FDataAte = MaiorDataHora();
        texto = aButton->toolTip().toLower();
        switch (tag) {
        case 0:
        case 1:
            // With today at 15/03/2024, tag 0 starts at 08/03/2024 00:00 and tag 1 at 14/02/2024.
            // The end stays at MaiorDataHora, so later dates are included.
            FDataDe = QDateTime(today.addDays(tag == 0 ? -7 : -30), QTime(0, 0));
            texto += QStringLiteral(", desde ") + BrFormat::format(FDataDe.date(), u"dd/MM/yyyy");
            break;
        case 2: {
            // addMonths keeps the date valid: 31/03/2024 becomes 29/02/2024, and a January date
            // goes to December of the year before. Only its month and year are used.
            const QDate mes = today.addMonths(-1);
            FDataDe = QDateTime(QDate(mes.year(), mes.month(), 1), QTime(0, 0));
            FDataAte = FimDoDia(QDate(mes.year(), mes.month(), mes.daysInMonth()));
            texto += QStringLiteral(", ") + BrFormat::format(FDataDe.date(), u"MMMM/yyyy");
            break;
        }
        case 3:
            FDataDe = QDateTime(today, QTime(0, 0));
            // The end equals the start for now; the FimDoDia step after the switch stretches it to
            // the end of the day.
            FDataAte = FDataDe;
            texto += QStringLiteral(", ") + BrFormat::format(FDataDe.date(), u"dd/MMM");
            break;
        case 4:
            FDataDe = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
            FDataAte = FimDoDia(QDate(today.year(), today.month(), today.daysInMonth()));
            texto += QStringLiteral(", ") + BrFormat::format(FDataDe.date(), u"MMMM/yyyy");
            break;
        case 5:
            FDataDe = QDateTime(QDate(today.year(), 1, 1), QTime(0, 0));
            FDataAte = FimDoDia(QDate(today.year(), 12, 31));
            texto += QStringLiteral(", ") + BrFormat::format(FDataDe.date(), u"yyyy");
            break;
        default:
            break;
        }
    }
    if (tag == 9)
        texto = QStringLiteral("de ") + BrFormat::format(FDataDe.date(), u"dd/MM/yyyy") + QStringLiteral(" até ")
              + BrFormat::format(FDataAte.date(), u"dd/MM/yyyy");
    // The filter runs to the end of its last day, its last millisecond included.
    if (FDataAte.isValid())
        FDataAte = FimDoDia(FDataAte.date());

    // The text is set before the hook runs, so an override of FiltroDataAlterado sees the dates,
    // the flag and the text already updated.
    SetFilterText(FTitle + QStringLiteral(": ") + texto);
    FiltroDataAlterado();
}

void TModelFrame::FiltroDataAlterado()
{
}

void TModelFrame::ConfigurarPainelDetalhes(TznButton *aFecharBt, TznButton *aAbrirBt, QWidget *aBkDetPanel,
                                           QWidget *aDetalhesPanel)
{
    FFecharDetBt = aFecharBt;
    if (aFecharBt) {
        aFecharBt->move(0, 0);
        // Configured again, connected once (a guarded slot cannot be a unique connection).
        disconnect(aFecharBt, &QAbstractButton::clicked, this, nullptr);
        kit::Ligar(aFecharBt, &QAbstractButton::clicked, this, &TModelFrame::FecharPainelDetalhes);
    }
    FAbrirDetBt = aAbrirBt;
    if (aAbrirBt) {
        aAbrirBt->move(5, 8);
        disconnect(aAbrirBt, &QAbstractButton::clicked, this, nullptr);
        kit::Ligar(aAbrirBt, &QAbstractButton::clicked, this, &TModelFrame::AbrirPainelDetalhes);
    }
    FBkDetPanel = aBkDetPanel;
    // Measured once. A second call may come while the panel is collapsed to 26 pixels, and
    // measuring again would make that the open width.
    if (aBkDetPanel && FBkDetPanelWidth == -1)
        FBkDetPanelWidth = aBkDetPanel->width();
    FDetalhesPanel = aDetalhesPanel;
}

void TModelFrame::setBorda(int aBorda)
{
    if (FBkDetPanel && FBkDetPanel->layout())
        FBkDetPanel->layout()->setContentsMargins(aBorda, aBorda, aBorda, aBorda);
}

void TModelFrame::AbrirPainelDetalhes()
{
    if (FBkDetPanel) {
        FBkDetPanel->setFixedWidth(std::max(0, FBkDetPanelWidth));
        setBorda(8);
    }
    if (FAbrirDetBt)
        FAbrirDetBt->setVisible(false);
    if (FDetalhesPanel)
        FDetalhesPanel->setVisible(true);
}

void TModelFrame::FecharPainelDetalhes()
{
    if (FDetalhesPanel)
        FDetalhesPanel->setVisible(false);
    if (FBkDetPanel) {
        // The outer panel shrinks to a 26 pixel strip with a thinner border instead of being
        // hidden; the inner panel is the one that is hidden.
        FBkDetPanel->setFixedWidth(26);
        setBorda(4);
    }
    if (FAbrirDetBt)
        FAbrirDetBt->setVisible(true);
}

QString TModelFrame::GetSecaoConfig() const
{
    return ComponentName();
}

QString TModelFrame::ComponentName() const
{
    if (!objectName().isEmpty())
        return objectName();
    // A screen's component is named after its class without the "T": TContasFrame -> ContasFrame.
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

QString TModelFrame::Saudacao(const QTime &aHora)
{
    // 11:59 gives "Bom dia.", 12:00 "Boa tarde." and 18:00 "Boa noite.". An invalid time has hour
    // -1 and falls in the first case.
    if (aHora.hour() < 12)
        return QStringLiteral("Bom dia.");
    if (aHora.hour() < 18)
        return QStringLiteral("Boa tarde.");
    return QStringLiteral("Boa noite.");
}

QString TModelFrame::GetSaudacao() const
{
    return Saudacao(QTime::currentTime());
}

void TModelFrame::Open(bool SemBordas)
{
    // Must be set before Open(), which reads it. True asks for the margins, whatever the name
    // suggests, and the value stays for later plain Open() calls.
    FSemBordas = SemBordas;
    Open();
}

void TModelFrame::Open()
{
    if (objectName().isEmpty())
        setObjectName(ComponentName());
    FOpening = true;
    FOpened = true;
    FActive = true;
    FClosing = false;
    FPSScale = 100;
    if (FCurrentBtData) {
        FCurrentBtData->SetDown(false);
        FCurrentBtData = nullptr;
    }
    // Margins only when asked for: 8 above and 6 below, the platform's 3 at the sides.
    if (FSemBordas)
        setContentsMargins(3, 8, 3, 6);
    else
        setContentsMargins(0, 0, 0, 0);
}

void TModelFrame::ShowFrame()
{
    if (!parentWidget() && FOwner) {
        // setParent hides a widget in Qt, so the explicit show is needed afterwards.
        setParent(FOwner);
        show();
    }
    if (FDetalhesPanel) {
        // With nothing stored, or without Settings, the result is 0 and the panel starts
        // collapsed.
        const int mostrar = Settings ? Settings->LoadIntUserProp(GetSecaoConfig(), QStringLiteral("DetPanelShow"), 0) : 0;
        if (mostrar == 1)
            AbrirPainelDetalhes();
        else
            FecharPainelDetalhes();
    }
    // Runs while FOpening is still true, so an override can tell this first fill from a later
    // refresh.
    UpdateFrame();
    FOpening = false;
    FCreated = true;
}

void TModelFrame::CloseFrame()
{
    // isHidden reports the panel's own state. isVisible would also be false when only a window
    // around it is hidden, and would store the wrong preference.
    if (FDetalhesPanel && Settings)
        Settings->StoreIntUserProp(GetSecaoConfig(), QStringLiteral("DetPanelShow"), FDetalhesPanel->isHidden() ? 0 : 1);
    FActive = false;
    FClosing = true;
    FOpened = false;
}

void TModelFrame::UpdateValues()
{
}

void TModelFrame::UpdateFrame()
{
}

void TModelFrame::SetTipo(int aTipo)
{
    FTipo = aTipo;
}

QWidget *TModelFrame::GetDxConponent()
{
    return nullptr;
}

kit::GridView *TModelFrame::GetDxTableView()
{
    return nullptr;
}

bool TModelFrame::EditConfig()
{
    return false;
}

void TModelFrame::Imprimir()
{
}

void TModelFrame::Exportar()
{
}

void TModelFrame::StoreGridLayout(const kit::GridView *aView) const
{
    // The layout is filed under GetSecaoConfig, normally the object name, so renaming the screen
    // makes RestoreGridLayout look in another section.
    if (aView && Settings)
        aView->StoreToIniFile(Settings->UserSettingFileName(), GetSecaoConfig());
}

void TModelFrame::RestoreGridLayout(kit::GridView *aView) const
{
    if (aView && Settings)
        aView->RestoreFromIniFile(Settings->UserSettingFileName(), GetSecaoConfig());
}
