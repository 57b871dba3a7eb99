/*
 * Lets the user pick the scheduled item that an existing transaction settles, and links the two.
 * AssociarProgramacao runs the dialog modally; its first show finds the current account and loads
 * the list, and the overdue buttons and the all-accounts box reload it. Each load fills the
 * dialog's own table, filters it by the kinds that suit the transaction, and focuses a row.
 * Associar then either links that row to the transaction or, for a card invoice, goes through a
 * payment that yields a new transaction id. The ids found are kept in fields until exec returns
 * and are copied out only on result 1.
 */
#include "schedules/ui/TAssociarLancProgForm.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "app/App.Consts.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Red marks money going out and the overdue group; blue marks the groups for today and this week.
const QColor Vermelho(185, 0, 0);
const QColor Azul(0, 89, 179);
// The overdue window of each button (1 seven days, 2 fifteen, 3 all).
constexpr int Vencidos7 = 1;
// These values travel in each button's Tag property and on to AbrirResumoProgramacao; 0 stands for
// no button pressed.
constexpr int Vencidos15 = 2;
constexpr int VencidosTodos = 3;
// Upcoming items up to 480 hours ahead.
constexpr int DiasAFrente = 20;

// Indexed by TznTipoAgendamento, so the order must follow the enum: 2, the origin side of a
// transfer, reads "Transferência para".
const char *const TiposTexto[] = {"Conta a Receber", "Conta a pagar", "Transferência para", "Transferência de",
                                  "Pagamento Fatura", "Recebimento Fatura"};
// Indexed by the TipoVencimento field, 0 to 4, in this order.
const char *const VencimentosTexto[] = {"Vencidos", "Para hoje", "Esta semana", "Este mês", "Próximos meses"};

// True for either side of a transfer.
bool transferencia(int aTipoLanc) { return aTipoLanc == tlTransferencia || aTipoLanc == tlTransfEntrada; }

// The kind as its picture (its word as the hint), the due-date window as words.
class ModeloAssociar : public TDataSetModel
{
public:
    ModeloAssociar(TDataSet *ds, QObject *parent) : TDataSetModel(ds, parent)
    {
        // -2 means "not looked up yet". A reset may change the columns, so both positions are
        // forgotten and found again at the next data() call.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_colTipo = m_colVenc = -2; });
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows not loaded yet skip the special handling and go to the base class.
        if (dataSet() && index.row() < dataSet()->loadedRecordCount()) {
            if (m_colTipo == -2) {
                m_colTipo = columnOf(QStringLiteral("Tipo"));
                m_colVenc = columnOf(QStringLiteral("TipoVencimento"));
            }
            const QVariant v = TDataSetModel::data(index, Qt::EditRole);
            // Kinds outside 0 to 5 are clamped so that the word lookup stays inside its array: a 7
            // would show as kind 5.
            if (index.column() == m_colTipo && !v.isNull()) {
                const int tipo = std::clamp(v.toInt(), 0, 5);
                // An empty text leaves the picture alone in the cell.
                if (role == Qt::DisplayRole)
                    return QString();
                if (role == Qt::ToolTipRole)
                    return QString::fromUtf8(TiposTexto[tipo]);
                if (role == Qt::DecorationRole)
                    // Card payments leave like a transfer out, card receipts arrive like one in.
                    return contas::IconeTipo(tipo == taTransfFatOrigem ? 2 : tipo == taTransfFatDestino ? 3 : tipo);
            }
            if (index.column() == m_colVenc && role == Qt::DisplayRole && !v.isNull()) {
                const int t = v.toInt();
                // A window outside 0 to 4 shows blank instead of reading past the array.
                return t >= 0 && t <= 4 ? QString::fromUtf8(VencimentosTexto[t]) : QString();
            }
        }
        return TDataSetModel::data(index, role);
    }

private:
    mutable int m_colTipo = -2;
    mutable int m_colVenc = -2;
};

// Makes one overdue button. The Tag set here is what CarregarProgramacoes reads back to choose the
// period, and without a focus policy a click leaves the keyboard focus where it was.
TznButton *botaoVencidos(QWidget *parent, const QString &aDica, int aValor, const char *aNome)
{
    auto *bt = new TznButton(QStringLiteral("Vencidos"), parent);
    bt->setObjectName(QString::fromLatin1(aNome));
    bt->setToolTip(aDica);
    bt->setProperty("Tag", aValor);
    bt->setFocusPolicy(Qt::NoFocus);
    bt->setMinimumWidth(70);
    return bt;
}

} // namespace

// Shows only the rows whose aColumn holds one of aValues. It works on the data set behind the
// view, so code reading that data set sees the filter too. Nothing happens when there is no view,
// no TDataSetModel or no data set.
void FiltrarValores(kit::GridView *aView, const QVariantList &aValues, const QString &aColumn)
{
    auto *modelo = aView ? qobject_cast<TDataSetModel *>(aView->Model()) : nullptr;
    TDataSet *ds = modelo ? modelo->dataSet() : nullptr;
    if (!ds)
        return;
    const CursorOcupado cursor;
    QVariantList valores;
    // Nulls and empty strings are dropped from the wanted values. If none remain, the filter
    // rejects every row.
    for (const QVariant &v : aValues)
        if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            valores << v;
    ds->setFiltered(false);
    // The values and the column name are captured by copy because the filter outlives this call.
    // It is replaced while filtering is off and takes effect when that is switched on again.
    ds->setFilter([valores, aColumn](TDataSet &d) {
        const TField &f = d.fieldByName(aColumn);
        if (f.isNull())
            return false;
        // The text comparison catches equal values held in different types, such as a number 2 and
        // the string "2".
        for (const QVariant &v : valores)
            if (f.value() == v || f.asString() == v.toString())
                return true;
        return false;
    });
    ds->setFiltered(true);
}

// Builds the widgets and the columns but loads no items; that waits for showEvent. The summary
// fields are defined in the table before the model is attached to it.
TAssociarLancProgForm::TAssociarLancProgForm(int aTipoLanc, int aLancId, QWidget *parent)
    : QDialog(parent), FTipoLanc(aTipoLanc), FLancamentoId(aLancId)
{
    setObjectName(QStringLiteral("AssociarLancProgForm"));
    setWindowTitle(QStringLiteral("Associar Lançamento"));
    resize(760, 420);

    mtbProgramacoes.setObjectName(QStringLiteral("mtbProgramacoes"));
    TProgramacaoData::CamposResumo(mtbProgramacoes);

    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    lbTexto = new QLabel(this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    topo->addWidget(lbTexto, 1);
    btVencidos7 = botaoVencidos(this, QStringLiteral("Mostrar Vencidos 7 dias"), Vencidos7, "btVencidos7");
    btVencidos15 = botaoVencidos(this, QStringLiteral("Mostrar Vencidos 15 dias"), Vencidos15, "btVencidos15");
    btVencidosTodos = botaoVencidos(this, QStringLiteral("Mostrar Vencidos"), VencidosTodos, "btVencidosTodos");
    for (TznButton *b : {btVencidos7, btVencidos15, btVencidosTodos}) {
        topo->addWidget(b);
        kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { VencidosClick(b); });
    }
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btVencidos7, btVencidos15, btVencidosTodos});
    // The seven days are in effect at opening.
    FBtVencidos = btVencidos7;
    btVencidos7->SetDown(true);
    raiz->addLayout(topo);

    tbvProgramacoes = new kit::GridView(this);
    tbvProgramacoes->setObjectName(QStringLiteral("tbvProgramacoes"));
    QTreeView *t = tbvProgramacoes->Tree();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keeps the focus on records, since Associar works on the focused record.
    tbvProgramacoes->SetGroupRowsFocusable(false);
    struct Coluna
    {
        const char *campo;
        QString legenda;
        int largura;
    };
    const Coluna colunas[] = {{"Tipo", QString(), 30},
                              {"Conta", QStringLiteral("Conta"), 120},
                              {"Favorecido", TermoFavorecido, 150},
                              {"Descricao", QStringLiteral("Descricao"), 170},
                              {"PlanContaStr", TermoCategoria, 140},
                              {"Vencimento", QStringLiteral("Vencimento"), 80},
                              {"Valor", QStringLiteral("Valor"), 80},
                              {"TipoVencimento", QString(), 80}};
    tbvProgramacoes->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvProgramacoes->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetCaption(c.legenda);
        col->SetWidth(c.largura);
    }
    // Hidden while one account is listed; TodasContasClick groups by this column when all accounts
    // are shown.
    tbvProgramacoes->ColumnByFieldName(QStringLiteral("Conta"))->SetVisible(false);
    tbvProgramacoes->ColumnByFieldName(QStringLiteral("Valor"))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbvProgramacoes->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(0);
    // Paints outgoing items red: payables, transfers out and card invoice payments. The row number
    // is used directly as a record index of mtbProgramacoes.
    tbvProgramacoes->SetContentStyleHandler(
        [this](int aLinha, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
            const int tipo =
                mtbProgramacoes.valueAt(aLinha, mtbProgramacoes.fieldByName(QStringLiteral("Tipo")).index()).toInt();
            if (tipo == taCPagar || tipo == taTransfOrigem || tipo == taTransfFatOrigem)
                return kit::CellStyle{QColor(), Vermelho, std::nullopt};
            return std::nullopt;
        });
    // The level alone doesn't tell which column is grouped: TipoVencimento is level 0 for one
    // account and level 1 under Conta for all accounts. The field name is therefore checked first,
    // and account groups keep the default style.
    tbvProgramacoes->SetGroupStyleHandler([this](int aNivel, const QVariant &aValor) -> std::optional<kit::CellStyle> {
        const QList<kit::GridColumn *> grupos = tbvProgramacoes->GroupedColumns();
        if (aNivel < 0 || aNivel >= grupos.size()
            || grupos[aNivel]->FieldName() != QLatin1String("TipoVencimento") || aValor.isNull())
            return std::nullopt;
        const int t = aValor.toInt();
        if (t == tvVencido)
            return kit::CellStyle{QColor(), Vermelho, std::nullopt};
        if (t == tvHoje || t == tvEstaSemana)
            return kit::CellStyle{QColor(), Azul, std::nullopt};
        return std::nullopt;
    });
    FModelo = new ModeloAssociar(&mtbProgramacoes, this);
    tbvProgramacoes->SetModel(FModelo);
    tbvProgramacoes->EndUpdate();
    kit::Ligar(tbvProgramacoes, &kit::GridView::RecordDoubleClicked, this, [this] { Associar(); });
    raiz->addWidget(tbvProgramacoes, 1);

    auto *rodape = new QHBoxLayout;
    cbTodasContas = new QCheckBox(QStringLiteral("Exibir programações de todas as contas"), this);
    cbTodasContas->setObjectName(QStringLiteral("cbTodasContas"));
    // Associar() closes the dialog itself through done(), so a click that fails its checks leaves
    // it open.
    btAssociar = TznButton::DialogButton(this, QStringLiteral("btAssociar"), QStringLiteral("Associar"), 0, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    rodape->addWidget(cbTodasContas);
    rodape->addStretch();
    rodape->addWidget(btAssociar);
    rodape->addWidget(btCancelar);
    raiz->addLayout(rodape);
    kit::Ligar(cbTodasContas, &QCheckBox::toggled, this, [this] { TodasContasClick(); });
    kit::Ligar(btAssociar, &QAbstractButton::clicked, this, [this] { Associar(); });
}

// The table is a member and dies before the child widgets, which the base class deletes later. The
// view must let go of the model first, or it could still read from a table that is gone.
TAssociarLancProgForm::~TAssociarLancProgForm()
{
    tbvProgramacoes->SetModel(nullptr);
    if (mtbProgramacoes.active())
        mtbProgramacoes.close();
}

// Runs the dialog and returns its result. HistoricoProdId is set to -1 at once, while NovoLancId
// keeps the caller's value unless the result is 1. After an ordinary link HistoricoProdId is
// positive and NovoLancId is -1; after a card invoice HistoricoProdId is -1 and NovoLancId holds
// what the payment call returned.
int TAssociarLancProgForm::AssociarProgramacao(int aTipoLanc, int aLancId, int &HistoricoProdId, int &NovoLancId)
{
    HistoricoProdId = -1;
    TAssociarLancProgForm form(aTipoLanc, aLancId, kit::DesktopGateway::MainForm());
    const int resultado = form.exec();
    if (resultado == 1) {
        HistoricoProdId = form.FHistoricoProgId;
        NovoLancId = form.FNovoLancId;
    }
    return resultado;
}

// Loads on the first show only. Spontaneous events come from the window system, for example when a
// minimized window is restored, and must not reset the account or reload the list.
void TAssociarLancProgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || FAberto)
        return;
    FAberto = true;
    kit::Protegido([this] {
        // The account is the current row of the accounts list. It limits the items listed and is
        // also passed on when the link is made.
        if (ContaData && ContaData->qrListConta->active() && !ContaData->qrListConta->isEmpty())
            FContaFocada = ContaData->qrListConta->fieldByName(QStringLiteral("ID")).asInteger();
        FContasId.clear();
        if (FContaFocada > 0)
            FContasId << FContaFocada;
        const QString alvo = transferencia(FTipoLanc) ? QStringLiteral("a transferência")
            : FTipoLanc == tlReceita                  ? QStringLiteral("a conta a receber")
                                                      : QStringLiteral("a conta a pagar");
        lbTexto->setText(QStringLiteral("Selecione %1 para fazer a associação com o lançamento").arg(alvo));
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
        CarregarProgramacoes();
        // For a transfer this column names the other side; otherwise the term depends on the
        // transaction being an expense (index 1) or not (index 0).
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("Favorecido"))
            ->SetCaption(transferencia(FTipoLanc) ? QStringLiteral("Destino/Origem")
                                                  : TermoTipoCliente[FTipoLanc == tlDespesa ? 1 : 0]);
    });
}

// Refills the list from the overdue buttons and FContasId, then narrows it to the kinds that fit
// the transaction. Every control that changes what is listed ends here.
void TAssociarLancProgForm::CarregarProgramacoes()
{
    if (!ProgramacaoData)
        return;
    const CursorOcupado cursor;
    // The last button clicked may be up again; then the value is 0 and the period starts today,
    // without overdue items.
    const int vencidos = FBtVencidos && FBtVencidos->Down() ? FBtVencidos->property("Tag").toInt() : 0;
    const QDate hoje = Relogio::Hoje();
    QDate de = hoje;
    if (vencidos == Vencidos7)
        de = hoje.addDays(-7);
    else if (vencidos == Vencidos15)
        de = hoje.addDays(-15);
    // With today at 20 March, the seven-day button gives 13 March to 9 April.
    const QDate ate = hoje.addDays(DiasAFrente);
    // Called for the same period before the summary is opened. With all overdue items wanted, the
    // start is still today here.
    ProgramacaoData->VerificarProgCache(de, ate);
    tbvProgramacoes->BeginUpdate();
    // Ends the view's update on every way out, including an exception from the queries; otherwise
    // the BeginUpdate above would stay unmatched.
    struct Liberar
    {
        kit::GridView *v;
        ~Liberar() { v->EndUpdate(); }
    } liberar{tbvProgramacoes};
    // A table of the dialog's own: the schedules screen shows the module's summary table.
    if (vencidos == VencidosTodos)
        ProgramacaoData->AbrirResumoProgramacao(ate, &mtbProgramacoes, VencidosTodos, 1, FContasId, -1, false);
    else
        ProgramacaoData->AbrirResumoProgramacao(de, ate, &mtbProgramacoes, vencidos, 1, FContasId, -1, false, true,
                                                -1, -1, false, false, -1);
    // A transfer accepts kinds 2 and 4, income 0 and 3, and anything else 1, 2 and 4. Kind 5, the
    // receiving side of a card invoice, is in no list and so is never offered.
    QVariantList tipos;
    if (transferencia(FTipoLanc))
        tipos = {taTransfOrigem, taTransfFatOrigem};
    else if (FTipoLanc == tlReceita)
        tipos = {taCReceber, taTransfDestino};
    else
        tipos = {taCPagar, taTransfOrigem, taTransfFatOrigem};
    FiltrarValores(tbvProgramacoes, tipos, QStringLiteral("Tipo"));
    tbvProgramacoes->FullExpand();
    // Focuses a row after filtering, so that Associar has a target without a click. An empty list
    // leaves nothing to focus.
    const QList<int> registros = tbvProgramacoes->RecordIndexes();
    if (!registros.isEmpty())
        tbvProgramacoes->SetFocusedRecordIndex(registros.first());
}

// Clicking the current button toggles it, so a second click drops the overdue items and a third
// brings them back. Clicking another one leaves just that one down and makes it current.
void TAssociarLancProgForm::VencidosClick(TznButton *aBotao)
{
    if (aBotao == FBtVencidos) {
        aBotao->SetDown(!aBotao->Down());
    } else {
        for (TznButton *b : {btVencidos7, btVencidos15, btVencidosTodos})
            b->SetDown(b == aBotao);
        FBtVencidos = aBotao;
    }
    CarregarProgramacoes();
}

// Switches between all accounts, grouped by account and then by due window, and the current
// account, grouped by due window alone. FContasId has to be updated before the reload, which reads
// it.
void TAssociarLancProgForm::TodasContasClick()
{
    tbvProgramacoes->BeginUpdate();
    if (cbTodasContas->isChecked()) {
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("Conta"))->SetGroupIndex(0);
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(1);
        FContasId = ContaData ? ContaData->GetTodasContas(-1, false) : QList<int>();
    } else {
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("Conta"))->SetGroupIndex(-1);
        tbvProgramacoes->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(0);
        FContasId.clear();
        // Rebuilds the same one-account list that showEvent made; it stays empty when no account
        // was found.
        if (FContaFocada > 0)
            FContasId << FContaFocada;
    }
    tbvProgramacoes->EndUpdate();
    CarregarProgramacoes();
}

// Reads a field of the transaction being linked from the loaded rows of the transactions list, by
// row index and without moving its current record. If the list is closed or the row isn't loaded,
// the result is an invalid QVariant, which callers convert to 0, an empty text or an invalid date.
QVariant TAssociarLancProgForm::ValorLancamento(const char *aCampo) const
{
    if (!LancamentoData || !LancamentoData->qrListLancamentos.active())
        return {};
    const TDataSet &ds = LancamentoData->qrListLancamentos;
    const int colId = ds.fieldByName(QStringLiteral("ID")).index();
    const int col = ds.fieldByName(QString::fromLatin1(aCampo)).index();
    for (int r = 0; r < ds.loadedRecordCount(); ++r)
        if (ds.valueAt(r, colId).toInt() == FLancamentoId)
            return ds.valueAt(r, col);
    return {};
}

// Links the focused item to the transaction, from the button or a double click. The dialog closes
// with 1 when it goes through and stays open when there is nothing to act on or the link is
// refused.
void TAssociarLancProgForm::Associar()
{
    const int r = tbvProgramacoes->FocusedRecordIndex();
    // Covers no focused row, an index beyond the table and an absent data module.
    if (r < 0 || r >= mtbProgramacoes.recordCount() || !ProgramacaoData)
        return;
    // Reads by record index, the same numbering the view's focus uses, so the table's current
    // record doesn't matter.
    auto valor = [this, r](const char *c) {
        return mtbProgramacoes.valueAt(r, mtbProgramacoes.fieldByName(QString::fromLatin1(c)).index());
    };
    const int tipo = valor("Tipo").toInt();
    const int progId = valor("Programacao_ID").toInt();
    // Cleared on each attempt, because an earlier one may have left the dialog open.
    FNovoLancId = -1;
    if (tipo != taTransfFatOrigem) {
        FHistoricoProgId = ProgramacaoData->AssociarLancamento(FLancamentoId, progId, tipo, FContaFocada);
        // An id below 1 means no link was made; the user can choose another item or cancel.
        if (FHistoricoProgId < 1)
            return;
        done(1);
        return;
    }
    // A card invoice: the payment dialog makes the payment; the transaction gives way to it.
    FHistoricoProgId = -1;
    if (!FaturaContaData)
        return;
    try {
        TPagamentoFatura pagamento;
        // The existing transaction's account, date, value and texts are passed on to the payment,
        // which fills pagamento for the step that follows.
        FNovoLancId = FaturaContaData->AssociarPagarFatTransf(
            progId, ValorLancamento("CONTA_ID").toInt(), ValorLancamento("DATA").toDate(),
            Money::fromDouble(ValorLancamento("VALOR").toDouble()), ValorLancamento("NUMERO").toString(),
            ValorLancamento("DESCRICAO").toString(), ValorLancamento("OBSERVACOES").toString(), &pagamento);
        // The payment is concluded only when there is a new transaction id.
        if (FNovoLancId > 0)
            FaturaContaData->ConcluirPagamento(progId, pagamento);
    } catch (...) {
        // Half a payment must not be kept by the caller's transaction.
        FNovoLancId = -1;
        // Closing with 2 keeps AssociarProgramacao from copying the ids out, and the rethrow still
        // lets the error be reported.
        done(2);
        throw;
    }
    done(1);
}
