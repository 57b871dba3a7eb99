#include "app/ui/App.Startup.h"
#include "app/App.InitMod.h"
#include "app/App.Sinais.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/TGuiaConfigForm.h"
#include "app/ui/TSplashForm.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbError.h"
#include "kit/DXResources.h"
#include "base/Gateway.h"
#include "kit/TImagensDm.h"
#include "base/SingleInstance.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"

#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QWidget>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <exception>
#include <memory>

namespace {

// Set in the environment of a copy that the program started to take its own place.
const char VariavelReinicio[] = "TALVORO_REINICIO";

// The steps of start-up a support person (or a test of the running program) follows.
Q_LOGGING_CATEGORY(lcInicio, "talvoro.inicio")

std::unique_ptr<SingleInstance> g_instancia;
QPointer<TImagensDm> g_imagens;
bool g_emLaco = false;

// A termination signal: every open menu and dialog closes as if cancelled (nothing the
// user had not confirmed is written) and the message loops end; ExecutarPrograma then
// closes the main window as "Sair agora" does. Before the loop runs, start-up sees the
// signal and goes no further.
void encerrarPorSinal()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        for (int i = 0; i < 20 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialogo = qobject_cast<QDialog *>(w); dialogo && dialogo->isVisible())
                dialogo->done(QDialog::Rejected);
    }
    if (g_emLaco)
        QCoreApplication::exit(0);
}

// CONFIG.PRIMEIRO_USO is 1: the data file has not met the first-use wizard yet.
bool primeiroUso()
{
    THIBQuery &q = ConfigData->qrConfig;
    const bool aberta = q.active();
    if (!aberta)
        q.open();
    const bool sim = !q.isEmpty() && q.fieldByName(QStringLiteral("PRIMEIRO_USO")).asInteger() == 1;
    if (!aberta)
        q.close();
    return sim;
}

} // namespace

bool LerCustomDB(const QStringList &aParametros, QString &aCaminho)
{
    aCaminho.clear();
    if (aParametros.size() != 2 || aParametros.at(0).toLower() != QLatin1String("-customdb"))
        return false;
    aCaminho = aParametros.at(1);
    return true;
}

TInicio IniciarPrograma(const QStringList &aParametros)
{
    Sinais::Instalar(encerrarPorSinal);

    // 1. One running copy. A copy started by a restart waits for the old one to end.
    const bool reinicio = qEnvironmentVariable(VariavelReinicio) == QLatin1String("1");
    qunsetenv(VariavelReinicio);
    g_instancia = std::make_unique<SingleInstance>();
    if (reinicio)
        qCInfo(lcInicio) << "Aguardando o fim da cópia anterior do programa.";
    if (!g_instancia->TryLock(reinicio ? EsperaReinicioMs : 0)) {
        g_instancia.reset();
        ActivateRunningInstance(QStringLiteral("TTalvoroMainForm"), QStringLiteral("TalvoroMainForm"));
        return TInicio::OutraCopiaEmExecucao;
    }

    // 2-3. The command line and the settings.
    QString customDB;
    const bool withCustomDB = LerCustomDB(aParametros, customDB);
    TSettings::Initialize(withCustomDB, customDB);

    // 4-5. Qt's own dialogs in Portuguese; the pictures every window uses.
    static const bool traduzido = DXResources::InstalarTraducoes(QCoreApplication::instance());
    Q_UNUSED(traduzido);
    if (!g_imagens)
        g_imagens = new TImagensDm(QCoreApplication::instance());
    // 6. The splash, while the data modules are made (a run without widgets shows none).
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        TSplashForm::ShowSplash();

    // 7. The data modules; the connection opens or creates the data file.
    try {
        InitDataModules();
    } catch (const fb::Error &e) {
        MostrarErro(e.message());
        InicializacaoFalhou = true;
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        InicializacaoFalhou = true;
    }
    if (InicializacaoFalhou) {
        TSplashForm::CloseSplash();
        return TInicio::Falhou;
    }

    // 8. A data file used for the first time meets the wizard (a run without widgets shows
    // none). However it ends, start-up goes on: only its "Continuar" clears the flag.
    if (!Sinais::Recebido() && ConfigData && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        bool mostrar = false;
        try {
            mostrar = primeiroUso();
        } catch (const std::exception &e) {
            MostrarErro(QString::fromUtf8(e.what()));
        }
        if (mostrar) {
            TSplashForm::CloseSplash();
            qCInfo(lcInicio) << "Guia de primeiro uso.";
            TGuiaConfigForm::IniciarConfig();
            // Taking over the previous year's file reopens the data file; when that failed
            // the message was shown and there is nothing to go on with.
            if (InicializacaoFalhou || !Connection || !Connection->Conectado())
                return TInicio::Falhou;
        }
    }

    // A protected data file asks for its password; refused, the program ends here.
    if (Sinais::Recebido() || (ConfigData && !ConfigData->ExecuteLogin()) || Sinais::Recebido())
        return TInicio::AcessoRecusado;
    InitMainForm();
    return TInicio::Iniciado;
}

void FinalizarPrograma()
{
    TSplashForm::CloseSplash();
    LiberarDataModules();
    delete g_imagens.data();
    TSettings::Finalize();
    g_instancia.reset();
}

int ExecutarPrograma(const QStringList &aParametros)
{
    const TInicio inicio = IniciarPrograma(aParametros);
    if (inicio == TInicio::OutraCopiaEmExecucao)
        return 0;
    int codigo = inicio == TInicio::Falhou ? 1 : 0;
    // 9. The main window shows (and closes the splash); with none the loop has nothing to
    // run for. Closing the window ends the loop.
    if (inicio == TInicio::Iniciado && MainForm()) {
        auto *janela = qobject_cast<QWidget *>(MainForm());
        if (janela && !Sinais::Recebido()) {
            janela->show();
            qCInfo(lcInicio) << "Janela principal aberta.";
            g_emLaco = true;
            codigo = QCoreApplication::exec();
            g_emLaco = false;
        }
        // Whatever ended the loop (a signal, a required update), the window closes as
        // "Sair agora" closes it.
        if (janela && janela->isVisible())
            janela->close();
    }
    FinalizarPrograma();
    return codigo;
}

bool ReiniciarPrograma()
{
    // The new copy inherits the variable; this copy's own later starts must not.
    qputenv(VariavelReinicio, "1");
    const bool iniciou = kit::Gateway::StartProgram(QCoreApplication::applicationFilePath(),
                                                    QCoreApplication::arguments().mid(1), QDir::currentPath());
    qunsetenv(VariavelReinicio);
    if (iniciou)
        QCoreApplication::quit();
    return iniciou;
}
