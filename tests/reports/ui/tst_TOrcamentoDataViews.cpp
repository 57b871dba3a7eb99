// The budget's check tree over a real data file: active items by kind and name, checked
// where the budget holds them, each node carrying its chart item.
#include "OrcamentoFixture.h"

#include "accounts/TPlanoDeConta.h"
#include "data/TznEntity.h"
#include "kit/kxTreeList.h"
#include "reports/ui/TOrcamentoDataViews.h"

#include <QTest>
#include <QTreeWidget>

// The one test seeds a budget through the fixture, has MontarPlanContaTree fill a bare
// QTreeWidget, and reads captions, check states and entities back from the nodes.
class tst_TOrcamentoDataViews : public QObject
{
    Q_OBJECT

private slots:
    void arvoreMarcaItensDoOrcamento()
    {
        orcamento::Fixture d;
        if (!d.abrir())
            QSKIP("the template data file is not built");
        const int orc = d.orcamento(QStringLiteral("Casa"), QDate(2026, 1, 1));
        // Rent (1014) goes in without its parent Moradia, so the tree has to show a checked leaf
        // under an unchecked group.
        for (int id : {1, 1003, 1004, 2, 1014})
            d.item(orc, id);
        // Runs before the tree is built: 1005 is the second child of Renda Extra, which is then
        // left with one.
        d.exec(QStringLiteral("update PLAN_CONTA set INATIVO = 1 where ID = 1005"));

        QTreeWidget arvore;
        // Takes ownership of the entities made for the tree, so it has to stay alive while
        // NodeEntity is read below.
        std::vector<std::unique_ptr<TznEntity>> objetos;
        TOrcamentoDataViews::MontarPlanContaTree(orc, &arvore, objetos);
        QCOMPARE(arvore.topLevelItemCount(), 2);
        QTreeWidgetItem *receita = arvore.topLevelItem(0);
        QCOMPARE(receita->text(0), QStringLiteral("Receita"));
        QCOMPARE(NodeCheckState(receita), int(csMarcado));

        QTreeWidgetItem *renda = nullptr, *salario = nullptr;
        for (int i = 0; i < receita->childCount(); ++i) {
            if (receita->child(i)->text(0) == QStringLiteral("Renda Extra"))
                renda = receita->child(i);
            if (receita->child(i)->text(0) == QStringLiteral("Salário"))
                salario = receita->child(i);
        }
        // Either pointer stays null if its caption was not found, and the test stops here before
        // using it.
        QVERIFY(renda && salario);
        QCOMPARE(NodeCheckState(renda), int(csMarcado));
        QCOMPARE(NodeCheckState(salario), int(csDesmarcado));
        // The inactive item is left out.
        QCOMPARE(renda->childCount(), 1);
        QCOMPARE(renda->child(0)->text(0), QStringLiteral("Trabalhos Avulsos"));
        QCOMPARE(NodeCheckState(renda->child(0)), int(csMarcado));
        // The cast gives null for a node without an entity or with one of another type.
        auto *item = dynamic_cast<TPlanoDeConta *>(NodeEntity(renda->child(0)));
        QVERIFY(item);
        QCOMPARE(item->ID(), 1004);
        QVERIFY(item->Pai() && item->Pai()->ID() == 1003);

        QTreeWidgetItem *despesa = arvore.topLevelItem(1);
        QCOMPARE(despesa->text(0), QStringLiteral("Despesa"));
        QCOMPARE(NodeCheckState(despesa), int(csMarcado));
        QTreeWidgetItem *moradia = nullptr;
        for (int i = 0; i < despesa->childCount(); ++i)
            if (despesa->child(i)->text(0) == QStringLiteral("Moradia"))
                moradia = despesa->child(i);
        QVERIFY(moradia);
        // The check state mirrors the budget's own items: Moradia was not added, so its checked
        // child Aluguel does not mark it.
        QCOMPARE(NodeCheckState(moradia), int(csDesmarcado));
        QCOMPARE(moradia->child(0)->text(0), QStringLiteral("Aluguel"));
        QCOMPARE(NodeCheckState(moradia->child(0)), int(csMarcado));
        QCOMPARE(NodeCheckState(moradia->child(1)), int(csDesmarcado));
        d.fechar();
    }
};

QTEST_MAIN(tst_TOrcamentoDataViews)
#include "tst_TOrcamentoDataViews.moc"
