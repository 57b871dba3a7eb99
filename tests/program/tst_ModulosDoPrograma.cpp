// The program's table of data modules, which sees every library: the modules that exist
// are made in their fixed order after the connection.

#include "KitTestResponder.h"
#include "app/ui/ModulosDoPrograma.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "data/TConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_ModulosDoPrograma : public QObject
{
    Q_OBJECT

private slots:
    void tableFollowsTheOrder()
    {
        // Later modules rely on earlier ones; the table may lack modules, never reorder them.
        const QStringList ordem{
            "TConfigData", "TConfigController", "TConfigCliForController", "TResourcesData", "TEmpresaData",
            "TBackupDB", "TBackupTableData", "TCategoriaData", "TCategoriaAux", "TReciboData", "TTarefasData",
            "TContaData", "TContasController", "TClienteData", "TPessoasController", "TProgramacaoData",
            "TAgendamentosController", "TLancamentoData", "TFaturaContaData", "TLancamentoController",
            "TImportacaoData", "TExportacaoData", "TAnexosData", "TRelatorioData", "TPesquisaData",
            "TEnderecosData", "TResFinanceiroData", "TOrcamentoData"};
        qsizetype last = -1;
        for (const TModuloDados &m : ModulosDoPrograma()) {
            const qsizetype at = ordem.indexOf(m.Nome);
            QVERIFY2(at > last, qPrintable(m.Nome));
            last = at;
        }
    }

    void modulesMadeInOrder()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QTemporaryDir root;
        QVERIFY(programa::PrepararPastas(root));
        KitTestResponder user;

        DefinirModulosDados(ModulosDoPrograma());
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        QStringList esperados{"TUpdateData", "TConnection"};
        for (const TModuloDados &m : ModulosDoPrograma())
            esperados << m.Nome;
        QCOMPARE(ModulosCriados(), esperados);
        QCOMPARE(user.Requests().size(), 0);
        QVERIFY(Connection->Conectado());
        // The home summary's module is reachable through its global instance.
        QVERIFY(ResFinanceiroData);
        FinalizarPrograma();
        QCOMPARE(ModulosCriados(), QStringList());
        QVERIFY(!ResFinanceiroData);
    }
};

QTEST_MAIN(tst_ModulosDoPrograma)
#include "tst_ModulosDoPrograma.moc"
