// The category tree combo over the lookups module's chart view, through a real data file.
#include "CategoriasFixture.h"
#include "KitTestResponder.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "kit/TkxDBExtLookupComboBox.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTest>

class tst_TCategoriaAuxViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comboDoPlanoDeContas();

private:
    CategoriasFixture fx;
};

void tst_TCategoriaAuxViews::init()
{
    if (!fx.open())
        QSKIP("the template data file is not built");
    fx.arvoreDeExemplo();
}

void tst_TCategoriaAuxViews::cleanup() { fx.close(); }

void tst_TCategoriaAuxViews::comboDoPlanoDeContas()
{
    TCategoriaAux &a = *fx.aux;
    TkxDBExtLookupComboBox combo;
    TCategoriaAuxViews::PrepareKXLookupComboBox(&combo, true);
    QStringList lista;
    for (int i = 0; i < combo.count(); ++i)
        lista << combo.itemText(i);
    // The expense tree first, items by name, indented by level; inactive items and what is
    // under them left out.
    QCOMPARE(lista, (QStringList{"Despesa", "  Casa", "    Luz", "      Conta", "Receita", "  Salário"}));
    QCOMPARE(combo.model()->index(0, combo.modelColumn()).data(Qt::ForegroundRole).value<QColor>(), QColor(185, 0, 0));
    QCOMPARE(combo.model()->index(4, combo.modelColumn()).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 171, 253));
    QCOMPARE(a.qrViewPlanConta.MacroByName("OrderFields").asString(), QStringLiteral("id"));
    QCOMPARE(a.qrViewPlanConta.MacroByName("Condition1").asString(), QStringLiteral("inativo = 0"));
    QVERIFY(!a.qrViewPlanConta.active());

    combo.SetEditValue(102);
    QCOMPARE(combo.OverlayEdit()->text(), QStringLiteral("Despesa:Casa:Luz:Conta"));
    combo.SetEditValue(101);
    QCOMPARE(combo.OverlayEdit()->text(), QStringLiteral("Despesa:Casa:Luz"));
    // The two roots are refused without a message.
    KitTestResponder user;
    for (int raiz : {1, 2}) {
        combo.SetEditValue(raiz);
        QVERIFY(combo.EditValue().isNull());
        QCOMPARE(combo.OverlayEdit()->text(), QString());
    }
    QCOMPARE(user.Requests().size(), 0);

    // Without expense first the order in force is creation order.
    TkxDBExtLookupComboBox porId;
    TCategoriaAuxViews::PrepareKXLookupComboBox(&porId, false);
    QCOMPARE(porId.itemText(0), QStringLiteral("Receita"));
}

QTEST_MAIN(tst_TCategoriaAuxViews)
#include "tst_TCategoriaAuxViews.moc"
