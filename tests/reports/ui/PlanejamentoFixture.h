#pragma once
// The planning screens on a data file of their own: the modules up to the schedules (in the
// program's order), the screen tier's resources, the printing module and the budgets, with
// the user settings in a folder of the test's own; short ways to put budgets into the file.

#include "schedules/ProgramacaoFixture.h"

#include "app/TSettings.h"
#include "data/DB.Utils.h"
#include "kit/TImagensDm.h"
#include "kit/TResourcesData.h"
#include "reports/TOrcamentoData.h"
#include "reports/TRelatorioData.h"

#include <QTemporaryDir>
#include <memory>

class PlanejamentoFixture
{
public:
    PlanejamentoFixture()
    {
        root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (root->path() + QStringLiteral("/App")).toLocal8Bit());
        TSettings::Initialize(false, QString());
        d = std::make_unique<ProgramacaoFixture>();
        d->config->LerPreferencias();
        imagens = std::make_unique<TImagensDm>();
        recursos = std::make_unique<TResourcesData>();
        relatorios = std::make_unique<TRelatorioData>();
        orc = std::make_unique<TOrcamentoData>();
    }
    ~PlanejamentoFixture()
    {
        orc.reset();
        relatorios.reset();
        recursos.reset();
        imagens.reset();
        d.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        root.reset();
    }

    int orcamento(const QString &nome, const QDate &inicio, int inativo = 0)
    {
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO) values (:i, :n, :a, :b, :x)"),
                {{QStringLiteral("i"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("a"), inicio},
                 {QStringLiteral("b"), inicio.addMonths(11)}, {QStringLiteral("x"), inativo}});
        return id;
    }
    void item(int orcId, int planConta, double porMes)
    {
        QString cols = QStringLiteral("ID, PLAN_ORC_ID, PLAN_CONTA_ID"), vals = QStringLiteral(":i, :o, :p");
        for (int k = 1; k <= 12; ++k) {
            cols += QStringLiteral(", VALOR_%1").arg(k);
            vals += QStringLiteral(", %1").arg(porMes);
        }
        d->exec(QStringLiteral("insert into PLAN_ORC_PCONTA (%1) values (%2)").arg(cols, vals),
                {{QStringLiteral("i"), d->novoId()}, {QStringLiteral("o"), orcId}, {QStringLiteral("p"), planConta}});
    }
    void atual(int orcId)
    {
        d->exec(QStringLiteral("update CONFIG set PLAN_ORC_PADRAO_ID = %1").arg(orcId));
        ReabrirDataSet(d->config->qrViewConfig);
    }
    int padrao() { return d->config->PlanOrcPadraoId(); }

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<TImagensDm> imagens;
    std::unique_ptr<TResourcesData> recursos;
    std::unique_ptr<TRelatorioData> relatorios;
    std::unique_ptr<TOrcamentoData> orc;
};
