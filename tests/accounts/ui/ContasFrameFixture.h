#pragma once
// The accounts screen on a data file of its own: the modules it reads created in the
// program's order, the screen in a window of the test's own, stand-ins for the editors that
// other subsystems own, and short ways to put rows into the file.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TContasFrame.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/TransacaoUnica.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridView.h"
#include "kit/TImagensDm.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace cf {

// What the stand-in editors write into the row they are given.
struct Edicao
{
    // Each key has to be a field of qrLancamentos. With an empty map the row is still put into
    // edit and the save callback still runs.
    QVariantMap campos;   // field -> value
    // Any value but 1 is returned at once, with the row untouched and nothing saved.
    int resultado = 1;    // the editor's modal result
    // Goes up before resultado is looked at, so refused calls count too.
    int chamadas = 0;
    // Holds the Novo flag of the latest call; it is also false before the first one, so look at
    // chamadas as well.
    bool novo = false;
};

class Fixture
{
public:
    bool abrir()
    {
        root = std::make_unique<QTemporaryDir>();
        // Both variables point into the temporary folder and are in place before
        // TSettings::Initialize() runs.
        qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        file = std::make_unique<TestDataFile>();
        // On failure modulos and conn are still null, the case the check in fechar() allows for.
        if (!file->copyTemplate())
            return false;
        // A plain QObject owns the modules; its child list keeps the order of their creation,
        // which fechar() walks backwards.
        modulos = std::make_unique<QObject>();
        conn = new TConnection(modulos.get());
        conn->Conectar(file->path());
        // The template's own wallet account would be in every list.
        exec(QStringLiteral("delete from CONTA"));
        new TConfigData(modulos.get());
        new TImagensDm(modulos.get());
        new TResourcesData(modulos.get());
        new TCategoriaData(modulos.get());
        new TCategoriaAux(modulos.get());
        new TContaData(modulos.get());
        new TClienteData(modulos.get());
        new TLancamentoData(modulos.get());
        new TFaturaContaData(modulos.get());
        new TAnexosData(modulos.get());
        TContasFrame::ReiniciarEstadoPrograma();
        lancamento = {};
        transferencia = {};
        faturaEscolhida = -1;
        dialogosSalvos = TLancamentoData::Dialogos();
        instalarEditores();
        return true;
    }

    // The screen goes before the modules it reads, and the data file goes after the connection
    // that has it open.
    void fechar()
    {
        // frame is a child of janela and is deleted with it, so the pointer is only cleared.
        frame = nullptr;
        janela.reset();
        TLancamentoData::SetDialogos(dialogosSalvos);
        // Modules go in the reverse order of their making.
        if (modulos) {
            // A copy, because each delete removes the child from the parent's own list while the
            // loop runs. Left to itself, ~QObject would delete the children in creation order.
            const QObjectList filhos = modulos->children();
            for (auto it = filhos.crbegin(); it != filhos.crend(); ++it)
                delete *it;
        }
        modulos.reset();
        // The connection was the first child made, so the loop deleted it last.
        conn = nullptr;
        file.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        // Removes the folder from disk, so it waits until nothing above needs it.
        root.reset();
    }

    // The screen in a window, opened as the main window opens a module.
    TContasFrame *mostrar()
    {
        // A second call destroys the earlier window together with its screen; pointers into the
        // old frame are then invalid.
        janela = std::make_unique<QWidget>();
        janela->resize(1280, 760);
        auto *lay = new QVBoxLayout(janela.get());
        lay->setContentsMargins(0, 0, 0, 0);
        frame = new TContasFrame(janela.get(), janela.get());
        lay->addWidget(frame);
        janela->show();
        if (!QTest::qWaitForWindowExposed(janela.get()))
            qWarning("window not exposed");
        frame->Open();
        frame->ShowFrame();
        return frame;
    }

    // Puts lambdas where TLancamentoData would run a dialog. They refer to this fixture's members,
    // so a change made to lancamento later is seen at the next call; for the same reason they must
    // be gone before the fixture is, which fechar() sees to.
    void instalarEditores()
    {
        auto editor = [this](Edicao &e) {
            return [this, &e](bool Novo, bool, const TLancamentoData::TGravar &gravar) {
                ++e.chamadas;
                e.novo = Novo;
                if (e.resultado != 1)
                    return e.resultado;
                TDataSet &q = LancamentoData->qrLancamentos;
                // A row already in insert or edit is left in that state, so a new entry stays new.
                if (q.state() == dsBrowse)
                    q.edit();
                for (auto it = e.campos.cbegin(); it != e.campos.cend(); ++it)
                    q.fieldByName(it.key()).setValue(it.value());
                if (gravar)
                    gravar();
                return 1;
            };
        };
        TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, editor(lancamento));
        TrocarDialogo<TLancamentoData>(
            &TDialogosLancamento::EditorTransferencia,
            [ed = editor(transferencia)](bool Novo, bool, const TLancamentoData::TGravar &g) { return ed(Novo, false, g); });
        // faturaEscolhida is read at the time of the call: -1 or 0 acts as a cancelled choice and
        // leaves fat alone, while 12 is written to fat and accepted.
        TrocarDialogo<TLancamentoData>(&TDialogosLancamento::SelecionarFatura, [this](int, const QDate &, int &fat) {
            if (faturaEscolhida <= 0)
                return false;
            fat = faturaEscolhida;
            return true;
        });
    }

    // ---- rows
    qint64 exec(const QString &sql, const QVariantMap &params = {})
    {
        const qint64 n = fb::execSql(conn->Database(), conn->Transaction(), sql, params);
        // Makes the row visible to other transactions while keeping this one's context, so queries
        // open on it stay usable.
        conn->Transaction().commitRetaining();
        return n;
    }
    // Reads in a transaction of its own and so sees committed data only; a change the screen has
    // posted but not committed does not show.
    QVariant valor(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction outra(conn->Database());
        const QVariant v = fb::queryValue(conn->Database(), outra, sql, params);
        outra.commit();
        return v;
    }
    // Several types can share a kind; taking the lowest ID makes repeated calls agree.
    int tipoDe(int subTipo)
    {
        return valor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s order by ID"),
                     {{QStringLiteral("s"), subTipo}})
            .toInt();
    }
    // Kind 2 also gets due day 10 and best purchase day 3; the others get null in both. somaSaldo
    // is a QVariant so that a test can store null as well as 0 or 1.
    int conta(const QString &nome, int subTipo = 1, double limite = 0, int inativo = 0, int showListas = 1,
              QVariant somaSaldo = 1, int moeda = 1)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                            " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO,"
                            " RESTORE_COLS, DIA_VENCIMENTO, MELHOR_DIA_COMPRA)"
                            " values (:id, :tipo, :nome, :inativo, :limite, :moeda, :show, 1, 1, 0, 0, 0, :soma, 0,"
                            " :dv, :md)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("tipo"), tipoDe(subTipo)}, {QStringLiteral("nome"), nome},
              {QStringLiteral("inativo"), inativo}, {QStringLiteral("limite"), limite},
              {QStringLiteral("moeda"), moeda}, {QStringLiteral("show"), showListas},
              {QStringLiteral("soma"), somaSaldo}, {QStringLiteral("dv"), subTipo == 2 ? QVariant(10) : QVariant()},
              {QStringLiteral("md"), subTipo == 2 ? QVariant(3) : QVariant()}});
        return id;
    }
    // The symbol fills both NOME and SIGLA.
    int moeda(const QString &sigla, double cotacao)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (:id, :s, :s, :c)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("s"), sigla}, {QStringLiteral("c"), cotacao}});
        return id;
    }
    // A scheduled item of the account (0 receivable, 1 payable).
    int programacao(int contaId, int tipo, double valor, int status = 0)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into PROGRAMACAO (ID, CONTA_ID, TIPO, DESCRICAO, VALOR, STATUS, BAIXA_AUTOMATICA,"
                            " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (:id, :c, :t, 'Conta', :v, :s, 0, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("c"), contaId}, {QStringLiteral("t"), tipo},
              {QStringLiteral("v"), valor}, {QStringLiteral("s"), status}});
        return id;
    }
    // A category under the income (1) or expense (2) root.
    int categoria(const QString &nome, int raiz)
    {
        // raiz is the parent's ID and also decides TIPO: 1 gives TIPO 0, 2 gives TIPO 1.
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                            " values (:id, :n, :t, 2, :p, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), raiz == 1 ? 0 : 1},
              {QStringLiteral("p"), raiz}});
        return id;
    }
    // NUMERO reuses the new ID, so the test need not choose one.
    int fatura(int contaId, const QDate &venc, int situacao = 0)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, TOTAL, NUMERO, SITUACAO)"
                            " values (:id, :c, :v, 0, :id, :s)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("c"), contaId}, {QStringLiteral("v"), venc},
              {QStringLiteral("s"), situacao}});
        return id;
    }
    struct Lanc
    {
        int tipo = 0;
        // Must be set: unlike contaTransf, origem and fatura, a 0 here is written as 0 and not as
        // null.
        int conta = 0;
        // Follows the clock, so a test that compares dates should give its own.
        QDate data = QDate::currentDate();
        double valor = 0;
        int status = 0;
        int contaTransf = 0;
        double cotacao = 1;
        QVariant transferencia = 0;
        QString descricao = QStringLiteral("x");
        QString obs = {};
        int reconciliado = 0;
        int tipoOrigem = 0;
        int origem = 0;
        int fatura = 0;
    };
    int lanc(const Lanc &l)
    {
        const int id = conn->IdGenerator();
        // Turns "no link" into null: 0 becomes null, 7 stays 7.
        auto idOuNulo = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
        exec(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR,"
                            " COTACAO, TRANSFERENCIA, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA, DESCRICAO,"
                            " OBSERVACOES, TIPO_ORIGEM, ORIGEM_ID, FATURA_ID, NUM_PARCELA, QTDE_PARCELAS)"
                            " values (:id, :t, :s, :c, :ct, :d, :v, :q, :tr, :rec, 0, 0, 0, :desc, :obs, :to, :oi,"
                            " :fat, 1, 1)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("t"), l.tipo}, {QStringLiteral("s"), l.status},
              {QStringLiteral("c"), l.conta}, {QStringLiteral("ct"), idOuNulo(l.contaTransf)},
              {QStringLiteral("d"), l.data}, {QStringLiteral("v"), l.valor}, {QStringLiteral("q"), l.cotacao},
              {QStringLiteral("tr"), l.transferencia}, {QStringLiteral("rec"), l.reconciliado},
              {QStringLiteral("desc"), l.descricao},
              {QStringLiteral("obs"), l.obs.isEmpty() ? QVariant() : QVariant(l.obs)},
              {QStringLiteral("to"), l.tipoOrigem}, {QStringLiteral("oi"), idOuNulo(l.origem)},
              {QStringLiteral("fat"), idOuNulo(l.fatura)}});
        return id;
    }

    // ---- reading the screen
    TDataSet &lista() { return LancamentoData->qrListLancamentos; }
    // The statement's column of a field, in the order shown.
    QVariantList coluna(const char *campo)
    {
        QVariantList out;
        for (int r : frame->tbvListLancamentos->RecordIndexes())
            out << frame->tbvListLancamentos->Value(r, QString::fromLatin1(campo));
        return out;
    }
    // The running balances from top to bottom; an empty cell comes out as 0.
    QList<double> saldos()
    {
        QList<double> out;
        for (const QVariant &v : coluna("Saldo"))
            out << v.toDouble();
        return out;
    }
    int linhas() { return frame->tbvListLancamentos->RecordCount(); }
    // Selects the account with that name in the list, as a click on it would.
    void escolherConta(const QString &nome)
    {
        TDataSet &ds = *ContaData->qrListConta;
        // The dataset's row number is used as the grid's record index, so both have to count rows
        // alike. With equal names the first one wins.
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.valueAt(r, ds.fieldByName(QStringLiteral("NOME")).index()).toString() == nome) {
                frame->tbvListConta->SetFocusedRecordIndex(r);
                return;
            }
        // Leaves this helper only; the calling test goes on, already marked as failed.
        QFAIL(qPrintable(QStringLiteral("conta não listada: ") + nome));
    }
    // Comes from the grid and not from the dataset, so it follows the order shown.
    QStringList contasListadas()
    {
        QStringList out;
        for (int r : frame->tbvListConta->RecordIndexes())
            out << frame->tbvListConta->Value(r, QStringLiteral("NOME")).toString();
        return out;
    }

    // Members are destroyed from last to first, so without fechar() the window still goes before
    // the modules, the file and the folder.
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<QObject> modulos;
    TConnection *conn = nullptr;
    std::unique_ptr<QWidget> janela;
    TContasFrame *frame = nullptr;
    Edicao lancamento;
    Edicao transferencia;
    int faturaEscolhida = -1;
    TDialogosLancamento dialogosSalvos;
};

} // namespace cf
