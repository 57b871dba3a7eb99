#pragma once
// The set-up the benchmarks share: a copy of the template data file with the connection open
// on it, the data modules behind the accounts screen and its reports, and the whole program
// started on a data file with its main window shown.

#include "BenchTamanhos.h"
#include "TestDataFile.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/App.InitMod.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/InstalarTelas.h"
#include "app/ui/ModulosDoPrograma.h"
#include "base/Gateway.h"
#include "contacts/TClienteData.h"
#include "data/TConnection.h"
#include "schedules/TProgramacaoData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// A fresh copy of the template data file, connected; `ok` false (the reason printed) when the
// build made no template.
struct ArquivoDados
{
    TestDataFile file;
    TConnection conn;
    bool ok = false;

    ArquivoDados()
    {
        ok = file.copyTemplate();
        if (!ok) {
            std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
            return;
        }
        conn.Conectar(file.path());
    }
};

// The data modules behind the accounts screen and its reports, in the program's order; the
// schedules' module among them when asked for.
struct ModulosContas
{
    explicit ModulosContas(bool aProgramacao = false)
        : programacao(aProgramacao ? std::make_unique<TProgramacaoData>() : nullptr)
    {
    }

    TConfigData config;
    TCategoriaData categorias;
    TCategoriaAux categoriasAux;
    TContaData contas;
    TClienteData clientes;
    std::unique_ptr<TProgramacaoData> programacao;
    TLancamentoData lanc;
    TFaturaContaData faturas;
};

// The program's messages on the terminal, answered with nothing.
class MensagensNoTerminal : public kit::MessageResponder
{
public:
    kit::MessageAnswer Answer(const kit::MessageRequest &request) override
    {
        std::fprintf(stderr, "message: %s %s\n", qPrintable(request.text), qPrintable(request.secondText));
        return {};
    }
};

// aRaiz as the program's folders: App/ holds the data file aCopiar writes to the path it is
// given, writable; false (the reason printed) when it wrote none.
inline bool PrepararPastas(const QTemporaryDir &aRaiz, const std::function<bool(const QString &)> &aCopiar)
{
    QDir().mkpath(aRaiz.filePath(QStringLiteral("App")));
    const QString arquivo = aRaiz.filePath(QStringLiteral("App/talvoro-fin.zndb"));
    if (!aCopiar(arquivo)) {
        std::fprintf(stderr, "no data file at %s\n", qPrintable(arquivo));
        return false;
    }
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("TALVORO_FOLDERS_ROOT", aRaiz.path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", aRaiz.filePath(QStringLiteral("App")).toLocal8Bit());
    return true;
}

// The whole program started on the prepared folders, its main window shown at 1366 x 768;
// nullptr (the reason printed) when it did not start.
inline TTalvoroMainForm *IniciarJanela()
{
    InstalarTelas();
    DefinirModulosDados(ModulosDoPrograma());
    LigarJanelaPrincipal();
    const TInicio inicio = IniciarPrograma({});
    if (inicio != TInicio::Iniciado) {
        std::fprintf(stderr, "the program did not start (%d)\n", int(inicio));
        return nullptr;
    }
    auto *janela = qobject_cast<TTalvoroMainForm *>(MainForm());
    // No what's-new notice and no update check over the network while measuring.
    Settings->StoreIntUserProp(QStringLiteral("Ajuda"), QStringLiteral("MostrarNovidades"), 0);
    janela->EsperaVerificacao = 24 * 3600 * 1000;
    janela->resize(1366, 768);
    janela->show();
    (void)QTest::qWaitForWindowExposed(janela);
    return janela;
}

// principal() for a benchmark with screens: offscreen unless a platform is set.
inline int principalComTelas(
    int argc, char **argv, const QList<int> &padrao, const std::function<int(int)> &umTamanho,
    const std::function<void(const QMap<QString, QMap<int, double>> &, const QList<int> &)> &veredito = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return principal(argc, argv, padrao, umTamanho, veredito);
}

} // namespace bench
