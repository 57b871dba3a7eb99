/*
 * Shows a card invoice with its totals and entries, and records its payment as a transfer from
 * another account. VerFatura and AssociarPagFatura fill the private fields of a form on the stack,
 * call carregar and then run it modally. carregar reads the invoice, fills the one-row dataset
 * memPgto and binds the payment editors to it; ConfirmarPagamento validates that row, writes the
 * transfer and closes with 1. The invoice, entry and account queries belong to the shared objects
 * FaturaContaData and ContaData, so the form closes them when it is destroyed. Results are copied
 * into form fields, which the two static methods read after exec().
 */
#include "accounts/ui/TPagarFaturaForm.h"
#include "base/Protegido.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TSelecionarFaturaForm.h"
#include "base/kxDialogs.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The object name is set along with the label, and the parent given here owns it. Bold is applied
// to a copy of the label's current font, so family and size stay as they were.
QLabel *valor(QWidget *parent, const QString &aNome, bool Negrito = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(aNome);
    if (Negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QString fmtValor(Money v) { return v.toString(2); }

// Returns a writable reference even though the dataset is const, so the same helper serves for
// reading queries and for filling memPgto.
TField &campo(const TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

} // namespace

// Builds both pages and declares the fields of memPgto, but opens no dataset and shows no data.
// carregar does that, and it needs the private fields set by the static methods, so a form that is
// only constructed stays empty.
TPagarFaturaForm::TPagarFaturaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PagarFaturaForm"));
    setWindowTitle(QStringLiteral("Fatura de Cartão de Crédito"));

    memPgto = new TDataSet(this);
    memPgto->setObjectName(QStringLiteral("memPgto"));
    memPgto->addField(QStringLiteral("ContaPgto_ID"), ftInteger);
    memPgto->addField(QStringLiteral("Data"), ftDate).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    memPgto->addField(QStringLiteral("Valor"), ftCurrency).setDisplayFormat(QStringLiteral("#,#,#,#,#0.00"));
    memPgto->addField(QStringLiteral("Historico"), ftString, 100);
    memPgto->addField(QStringLiteral("Numero"), ftString, 20);
    memPgto->addField(QStringLiteral("Notas"), ftString, 2000);
    memPgto->addField(QStringLiteral("Pagar_Fatura"), ftInteger);

    // Header.
    auto *cab = new QGridLayout;
    cab->setHorizontalSpacing(10);
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    lbConta = valor(this, QStringLiteral("lbConta"), true);
    lbTipo = valor(this, QStringLiteral("lbTipo"));
    lbVencimento = valor(this, QStringLiteral("lbVencimento"), true);
    lbFechamento = valor(this, QStringLiteral("lbFechamento"));
    lbDespesas = valor(this, QStringLiteral("lbDespesas"));
    lbCreditos = valor(this, QStringLiteral("lbCreditos"));
    lbTotalCaption = new QLabel(QStringLiteral("Total desta Fatura"), this);
    lbTotalCaption->setObjectName(QStringLiteral("lbTotalCaption"));
    lbTotal = valor(this, QStringLiteral("lbTotal"), true);
    lbAgendadosCaption = new QLabel(QStringLiteral("Agendamentos programados"), this);
    lbAgendadosCaption->setObjectName(QStringLiteral("lbAgendadosCaption"));
    lbAgendados = valor(this, QStringLiteral("lbAgendados"));
    cab->addWidget(rotulo(QStringLiteral("Conta / Cartão")), 0, 0);
    cab->addWidget(lbConta, 0, 1);
    cab->addWidget(rotulo(QStringLiteral("Tipo")), 1, 0);
    cab->addWidget(lbTipo, 1, 1);
    cab->addWidget(rotulo(QStringLiteral("Vencimento")), 2, 0);
    cab->addWidget(lbVencimento, 2, 1);
    cab->addWidget(rotulo(QStringLiteral("Fechamento")), 3, 0);
    cab->addWidget(lbFechamento, 3, 1);
    cab->addWidget(rotulo(QStringLiteral("Despesas/débitos")), 0, 2);
    cab->addWidget(lbDespesas, 0, 3, Qt::AlignRight);
    cab->addWidget(rotulo(QStringLiteral("Créditos/pgtos")), 1, 2);
    cab->addWidget(lbCreditos, 1, 3, Qt::AlignRight);
    cab->addWidget(lbAgendadosCaption, 2, 2);
    cab->addWidget(lbAgendados, 2, 3, Qt::AlignRight);
    cab->addWidget(lbTotalCaption, 3, 2);
    cab->addWidget(lbTotal, 3, 3, Qt::AlignRight);
    cab->setColumnStretch(1, 1);

    pgPaginas = new QStackedWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    tsLancamentos = new QWidget(pgPaginas);
    tsLancamentos->setObjectName(QStringLiteral("tsLancamentos"));
    tbvLancamentos = new kit::GridView(tsLancamentos);
    tbvLancamentos->setObjectName(QStringLiteral("tbvLancamentos"));
    auto *ll = new QVBoxLayout(tsLancamentos);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(tbvLancamentos);
    pgPaginas->addWidget(tsLancamentos);

    tsPagamento = new QWidget(pgPaginas);
    tsPagamento->setObjectName(QStringLiteral("tsPagamento"));
    auto *pg = new QGridLayout(tsPagamento);
    lkpContaPgto = new QComboBox(tsPagamento);
    lkpContaPgto->setObjectName(QStringLiteral("lkpContaPgto"));
    lkpContaPgto->setMinimumWidth(240);
    auto *nota = new QLabel(QStringLiteral("Conta da qual será debitado o valor do pagamento da fatura."), tsPagamento);
    QPalette pn = nota->palette();
    pn.setColor(QPalette::WindowText, QColor(120, 120, 120));
    nota->setPalette(pn);
    edtData = new QLineEdit(tsPagamento);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setMaximumWidth(110);
    btDataVenc = new TznButton(QStringLiteral("V"), tsPagamento);
    btDataVenc->setObjectName(QStringLiteral("btDataVenc"));
    btDataVenc->setToolTip(QStringLiteral("Usar data do vencimento"));
    btDataVenc->setFixedWidth(28);
    cbLancarPgto = new QComboBox(tsPagamento);
    cbLancarPgto->setObjectName(QStringLiteral("cbLancarPgto"));
    // The item data, not the position in the list, is what matters: it matches the values of
    // Pagar_Fatura. ConfirmarPagamento credits the next invoice for 1 and this one for any other
    // value.
    cbLancarPgto->addItem(QStringLiteral("Nesta fatura"), 0);
    cbLancarPgto->addItem(QStringLiteral("Na próxima fatura"), 1);
    edtNumero = new QLineEdit(tsPagamento);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtHistorico = new QLineEdit(tsPagamento);
    edtHistorico->setObjectName(QStringLiteral("edtHistorico"));
    edtValor = new QLineEdit(tsPagamento);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->setMaximumWidth(130);
    edtNotas = new QPlainTextEdit(tsPagamento);
    edtNotas->setObjectName(QStringLiteral("edtNotas"));
    edtNotas->setMaximumHeight(70);
    int row = 0;
    pg->addWidget(new QLabel(QStringLiteral("Conta de Pgto"), tsPagamento), row, 0);
    pg->addWidget(lkpContaPgto, row++, 1, 1, 3);
    pg->addWidget(nota, row++, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Data"), tsPagamento), row, 0);
    auto *data = new QHBoxLayout;
    data->addWidget(edtData);
    data->addWidget(btDataVenc);
    data->addStretch();
    pg->addLayout(data, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("Lançar pgto"), tsPagamento), row, 2);
    pg->addWidget(cbLancarPgto, row++, 3);
    pg->addWidget(new QLabel(QStringLiteral("Número"), tsPagamento), row, 0);
    pg->addWidget(edtNumero, row++, 1);
    pg->addWidget(new QLabel(QStringLiteral("Descrição"), tsPagamento), row, 0);
    pg->addWidget(edtHistorico, row++, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Valor"), tsPagamento), row, 0);
    pg->addWidget(edtValor, row++, 1);
    pg->addWidget(new QLabel(QStringLiteral("Notas"), tsPagamento), row, 0, Qt::AlignTop);
    pg->addWidget(edtNotas, row++, 1, 1, 3);
    // The empty line after the notes takes the spare height, so the editors stay together at the
    // top when the dialog grows.
    pg->setRowStretch(row, 1);
    pgPaginas->addWidget(tsPagamento);

    btPagar = new TznButton(QStringLiteral("Pagar esta fatura"), this);
    btPagar->setObjectName(QStringLiteral("btPagar"));
    kit::Ligar(btPagar, &QAbstractButton::clicked, this, &TPagarFaturaForm::MostrarPagamento);
    btConfirmar = new TznButton(QStringLiteral("Confirmar Pagamento"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btConfirmar->SetDefaultAction(daDefault);
    kit::Ligar(btConfirmar, &QAbstractButton::clicked, this, &TPagarFaturaForm::ConfirmarPagamento);
    btFechar = new TznButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->SetDefaultAction(daCancel);
    // The same 2 that reject() gives, so callers see one value for closing without a payment.
    btFechar->SetModalResult(2);
    // The row may already be in edit because of another editor, so edit() is called from browse
    // only. The change is left unposted, and ConfirmarPagamento posts it. FVencimento is read at
    // the moment of the click, after carregar has set it.
    kit::Ligar(btDataVenc, &QAbstractButton::clicked, this, [this] {
        if (memPgto->state() == dsBrowse)
            memPgto->edit();
        campo(*memPgto, "Data").setAsDate(FVencimento);
    });

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btPagar);
    botoes->addStretch();
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cab);
    layout->addWidget(pgPaginas, 1);
    layout->addLayout(botoes);
    resize(680, 460);
}

// The queries outlive the dialog because they are shared, so they are closed here rather than
// deleted. The checks cover the early end of the program's data objects, and the form's own
// children, such as memPgto and the grid model, are deleted by Qt afterwards.
TPagarFaturaForm::~TPagarFaturaForm()
{
    if (FaturaContaData) {
        FaturaContaData->qrLancFatura->close();
        FaturaContaData->qrFaturaPag->close();
    }
    if (ContaData)
        ContaData->qrViewConta->close();
}

// Expects qrLancFatura to be open, which is why carregar calls AbrirLancFatura just before. It is
// called once per form: a second call would add the columns again and create another model.
void TPagarFaturaForm::montarLancamentos()
{
    kit::GridView *g = tbvLancamentos;
    FModelLanc = new TDataSetModel(FaturaContaData->qrLancFatura, this);
    g->BeginUpdate();
    struct Col
    {
        const char *campo;
        QString titulo;
        int largura;
        bool direita;
    };
    const QList<Col> cols = {{"DATA", QStringLiteral("Data"), 80, false},
                             {"NUMERO", QStringLiteral("Número"), 56, false},
                             {"DESCRICAO", QStringLiteral("Descrição"), 170, false},
                             {"FAVORECIDO_NOME", QStringLiteral("Favorecido"), 130, false},
                             {"Receita", QStringLiteral("Receita"), 90, true},
                             {"Despesa", QStringLiteral("Despesa"), 90, true},
                             {"DataMes", QString(), 80, false}};
    for (const Col &c : cols) {
        kit::GridColumn *col = g->AddColumn(QString::fromLatin1(c.campo), c.titulo);
        col->SetWidth(c.largura);
        if (c.direita)
            col->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The month column exists to group the entries, not to be read as a cell, so it has no title
    // and is hidden while still being the first group level.
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetVisible(false);
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(0);
    kit::GridColumn *rec = g->ColumnByFieldName(QStringLiteral("Receita"));
    rec->SetFooterKind(kit::SummaryKind::Sum);
    // The footer sum arrives as a QVariant and goes through Money, so it has the same two-decimal
    // form as the header values. Income is marked with C and expense with D and parentheses.
    rec->SetSummaryFormatter(
        [](const QVariant &v) { return QStringLiteral("C: ") + fmtValor(Money::fromDouble(v.toDouble())); });
    kit::GridColumn *desp = g->ColumnByFieldName(QStringLiteral("Despesa"));
    desp->SetFooterKind(kit::SummaryKind::Sum);
    desp->SetSummaryFormatter([](const QVariant &v) {
        return QStringLiteral("D: (") + fmtValor(Money::fromDouble(v.toDouble())) + QStringLiteral(")");
    });
    g->SetFooterVisible(true);
    g->SetModel(FModelLanc);
    g->EndUpdate();
    // Expanding comes last, after the model is attached and the update block is closed, so that it
    // acts on the groups of the loaded entries.
    g->FullExpand();
    // The date is taken once and captured by the handler, so all rows are compared with the day on
    // which the list was built. An entry dated today does not count as future, since the test is
    // strictly greater.
    const QDate hoje = QDate::currentDate();
    g->SetContentStyleHandler([this, hoje](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        const TDataSet &ds = *FaturaContaData->qrLancFatura;
        // The row number comes from the grid, so it is checked against the records loaded so far
        // before valueAt is used; outside that range no style is given.
        if (row < 0 || row >= ds.loadedRecordCount())
            return std::nullopt;
        auto v = [&ds, row](const char *n) { return ds.valueAt(row, campo(ds, n).index()); };
        const int tipo = v("TIPO").toInt();
        const bool cancelado = v("STATUS").toInt() == 2;
        const bool futuro = v("DATA").toDate() > hoje;
        kit::CellStyle st;
        // The order decides the colour: cancelled comes before type, and type before date. An
        // entry of TIPO 1 dated tomorrow gets the light red 215,120,120, but with STATUS 2 it gets
        // the light grey 190,190,190. An entry of another type, not cancelled and not in the
        // future, gets no style of its own.
        if (cancelado)
            st.textColor = futuro ? QColor(190, 190, 190) : QColor(150, 150, 150);
        else if (tipo == 1 || tipo == 2)
            st.textColor = futuro ? QColor(215, 120, 120) : QColor(185, 0, 0);
        else if (futuro)
            st.textColor = QColor(90, 110, 150);
        else
            return std::nullopt;
        return st;
    });
}

// Runs once, between filling the private fields and exec(). The order matters: the invoice gives
// the card's id, which the account list and the entries query need, and memPgto has to hold its
// posted row before the editors are bound to it.
void TPagarFaturaForm::carregar()
{
    THIBQuery &q = *FaturaContaData->qrFaturaPag;
    // The query is shared and may still be open for another invoice, so it is closed before the
    // condition changes. For invoice 42 the macro becomes fc.id = 42; the id is an int, so no
    // quoting is needed.
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("fc.id = %1").arg(FFaturaId));
    q.open();
    // Thrown before exec(), so the dialog is not shown for an invoice that was deleted meanwhile.
    // Neither static method catches it: the exception reaches their caller.
    if (q.isEmpty())
        throw std::runtime_error("A fatura não existe mais.");
    FContaId = campo(q, "CONTA_ID").asInteger();
    FVencimento = campo(q, "VENCIMENTO").asDate();
    FTotalCompras = campo(q, "TOTALCOMPRAS").asMoney();
    lbConta->setText(campo(q, "CONTA_NOME").asString());
    // The bank is added only when there is one, so an account without a bank shows its type with
    // no dangling dash.
    QString tipo = campo(q, "TIPOCONTA_NOME").asString();
    if (!campo(q, "BANCO_NOME").asString().isEmpty())
        tipo += QStringLiteral(" - ") + campo(q, "BANCO_NOME").asString();
    lbTipo->setText(tipo);
    lbVencimento->setText(BrFormat::formatDate(FVencimento));
    lbFechamento->setText(BrFormat::formatDate(campo(q, "Fechamento").asDate()));
    lbDespesas->setText(fmtValor(campo(q, "TOTALDESP").asMoney()));
    lbCreditos->setText(fmtValor(campo(q, "TotalCreditos").asMoney()));
    // The scheduled amount changes what is displayed, not what is paid. With purchases of 300.00
    // and 50.00 scheduled, the label shows 350.00, while the suggested payment and the total
    // returned to the caller remain 300.00.
    if (FFatProj) {
        lbTotalCaption->setText(QStringLiteral("Total Proj. Fatura"));
        lbTotal->setText(fmtValor(FTotalCompras + FTotalProg));
        lbAgendados->setText(fmtValor(FTotalProg));
    } else {
        lbTotal->setText(fmtValor(FTotalCompras));
    }
    lbAgendadosCaption->setVisible(FFatProj);
    lbAgendados->setVisible(FFatProj);

    // Any account but the card itself may pay, cards included.
    ContaData->AbrirContaView(false, false, FContaId);
    // Each item carries the account's id as its data, because ContaPgto_ID stores an id and not a
    // name.
    const TDataSet &contas = *ContaData->qrViewConta;
    const int fId = campo(contas, "ID").index();
    const int fNome = campo(contas, "NOME").index();
    for (int r = 0; r < contas.recordCount(); ++r)
        lkpContaPgto->addItem(contas.valueAt(r, fNome).toString(), contas.valueAt(r, fId));

    memPgto->open();
    memPgto->append();
    // The card account's own setting chooses the initial entry of the invoice combo, in both the
    // prefilled and the ordinary case; the user can still change it.
    campo(*memPgto, "Pagar_Fatura").setAsInteger(campo(q, "CONTA_PAGAR_FATURA").asInteger());
    // The prefilled values come from the scheduled item as they are, including an account id of
    // -1, which ConfirmarPagamento later refuses. FData is an input here and is overwritten with
    // the confirmed date once the payment is written.
    if (FAssociar) {
        campo(*memPgto, "ContaPgto_ID").setAsInteger(FContaPgtoId);
        campo(*memPgto, "Historico").setAsString(FDescricao);
        campo(*memPgto, "Data").setAsDate(FData);
        campo(*memPgto, "Valor").setAsMoney(FValor);
        campo(*memPgto, "Numero").setAsString(FNumero);
        campo(*memPgto, "Notas").setAsString(FObs);
    } else {
        // Without a default paying account the field stays null, and ConfirmarPagamento then asks
        // for one.
        const TField &pgto = campo(q, "CONTA_CONTAPGTO_ID");
        if (!pgto.isNull())
            campo(*memPgto, "ContaPgto_ID").setAsInteger(pgto.asInteger());
        campo(*memPgto, "Historico").setAsString(QStringLiteral("Pagamento fatura ") + BrFormat::formatDate(FVencimento));
        campo(*memPgto, "Data").setAsDate(QDate::currentDate());
        // Suggests the full invoice total. When that is zero or negative, the user has to type
        // another value before the payment can be confirmed.
        campo(*memPgto, "Valor").setAsMoney(FTotalCompras);
    }
    // The row is posted before the editors are bound, so they start from a complete record in
    // browse state.
    memPgto->post();
    kit::LigarLista(lkpContaPgto, *memPgto, QStringLiteral("ContaPgto_ID"));
    kit::LigarData(edtData, *memPgto, QStringLiteral("Data"));
    kit::LigarLista(cbLancarPgto, *memPgto, QStringLiteral("Pagar_Fatura"));
    kit::LigarTexto(edtNumero, *memPgto, QStringLiteral("Numero"));
    kit::LigarTexto(edtHistorico, *memPgto, QStringLiteral("Historico"));
    kit::LigarValor(edtValor, *memPgto, QStringLiteral("Valor"));
    kit::LigarMemo(edtNotas, *memPgto, QStringLiteral("Notas"));

    // With Fpagar the dialog opens on the payment page and the entries are neither queried nor
    // laid out. AssociarPagFatura leaves Fpagar false, so its dialog starts on the entries, with
    // the prefilled payment one click away.
    if (Fpagar) {
        pgPaginas->setCurrentWidget(tsPagamento);
        btPagar->hide();
        btFechar->setText(QStringLiteral("Cancelar"));
    } else {
        FaturaContaData->AbrirLancFatura(FContaId, FFaturaId);
        montarLancamentos();
        pgPaginas->setCurrentWidget(tsLancamentos);
        btConfirmar->hide();
    }
}

// A one-way step: btPagar is hidden and no button leads back to the entries. The editors need no
// filling here because carregar has already bound them, also when the entries page was shown
// first.
void TPagarFaturaForm::MostrarPagamento()
{
    pgPaginas->setCurrentWidget(tsPagamento);
    btPagar->hide();
    btConfirmar->show();
    btFechar->setText(QStringLiteral("Cancelar"));
    lkpContaPgto->setFocus();
}

// Validates, asks for whatever is still needed and writes last. Each early return leaves the
// dialog open with the typed data, so the user can correct it and confirm again.
void TPagarFaturaForm::ConfirmarPagamento()
{
    // The active editor gives up the focus before the post, and the values are then read from
    // memPgto and not from the widgets. Reading first could miss an edit still in progress.
    DesfocarControleAtivo(this);
    if (memPgto->state() != dsBrowse)
        memPgto->post();
    const TField &contaPgto = campo(*memPgto, "ContaPgto_ID");
    // Null becomes 0, so one test refuses a missing account, 0 and the -1 used as an unset id.
    const int pagador = contaPgto.isNull() ? 0 : contaPgto.asInteger();
    if (pagador <= 0) {
        MostrarInformacao(QStringLiteral("Informar uma Conta para débito da fatura."));
        lkpContaPgto->setFocus();
        return;
    }
    // The list was opened without the card, but a prefilled account id reaches memPgto without
    // passing through the list, so the rule is checked again here.
    if (pagador == FContaId) {
        MostrarInformacao(QStringLiteral("A Conta para débito do pagamento não pode ser a mesma do Cartão."));
        lkpContaPgto->setFocus();
        return;
    }
    const Money valor = campo(*memPgto, "Valor").asMoney();
    // Negative values are refused as well as zero, since the direction of the transfer is already
    // fixed by the order of the accounts.
    if (valor <= Money()) {
        MostrarInformacao(QStringLiteral("O valor não pode ser zero."));
        edtValor->setFocus();
        return;
    }
    const QDate data = campo(*memPgto, "Data").asDate();
    // The invoice that receives the credit can differ from the one being paid, so both ids are
    // handed to NovaTransfFatura: creditada first, then FFaturaId.
    const int creditada =
        campo(*memPgto, "Pagar_Fatura").asInteger() == 1 ? FaturaContaData->ProxFatura(FFaturaId, true) : FFaturaId;
    int faturaPgto = -1;
    // When the payer is itself a card, the transfer also falls on one of that card's invoices, and
    // the user picks which. For an ordinary account the second test is skipped and faturaPgto
    // stays -1. Giving up the choice returns before the transfer is written.
    if (ContaData->ContaCartao(pagador)
        && TSelecionarFaturaForm::SelecionarFatura(pagador, data, faturaPgto,
                                                   QStringLiteral("Escolha a Fatura do Cartão da Conta de Pgto:"), true)
               != 1)
        return;
    const int id = LancamentoData->NovaTransfFatura(pagador, FContaId, creditada, FFaturaId, data, valor,
                                                    campo(*memPgto, "Historico").asString(),
                                                    campo(*memPgto, "Numero").asString(),
                                                    campo(*memPgto, "Notas").asString(), faturaPgto);
    // A negative id means that the transfer was not saved. The dialog stays open, and the detail
    // is added to the message only when there is one.
    if (id < 0) {
        const QString erro = LancamentoData->ErroTransfFatura();
        MostrarErro(QStringLiteral("Não foi possível gravar o pagamento da fatura.")
                    + (erro.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + erro));
        return;
    }
    // Set only after a successful write and before done(1), because the static methods read these
    // fields as soon as exec() returns 1.
    FLancId = id;
    FValorPago = valor;
    FData = data;
    done(1);
}

// Qt calls reject() for Esc and for the window's close button, and the base version would end with
// 0. Ending with 2 makes these the same as btFechar.
void TPagarFaturaForm::reject() { done(2); }

int TPagarFaturaForm::VerFatura(int aFaturaID, Money &ValorFatura, Money &ValorPago, QDate &Data, bool Pagar,
                                bool ComProj, Money TotalProg)
{
    // Answers 2, as if the user had closed the dialog, when a data object is missing; carregar
    // uses these pointers without checking them.
    if (!FaturaContaData || !ContaData || !LancamentoData)
        return 2;
    TPagarFaturaForm form(kit::DesktopGateway::MainForm());
    form.FFaturaId = aFaturaID;
    form.Fpagar = Pagar;
    form.FFatProj = ComProj;
    form.FTotalProg = TotalProg;
    form.carregar();
    const int resultado = form.exec();
    // The output arguments are written on 1 only; with any other result they keep what the caller
    // had in them. ValorFatura leaves out the scheduled amount even when the projected total was
    // on screen.
    if (resultado == 1) {
        ValorFatura = form.FTotalCompras;
        ValorPago = form.FValorPago;
        Data = form.FData;
    }
    return resultado;
}

int TPagarFaturaForm::AssociarPagFatura(int aFaturaID, int aContaPgtoId, const QDate &aData, Money aValor,
                                        const QString &aNumero, const QString &aDescricao, const QString &anObs,
                                        int &LancID, TPagamentoFatura *aPagamento)
{
    // Set before the first return, so the caller finds -1 both when the data objects are missing
    // and when the user closes the dialog.
    LancID = -1;
    if (!FaturaContaData || !ContaData || !LancamentoData)
        return 2;
    TPagarFaturaForm form(kit::DesktopGateway::MainForm());
    form.FFaturaId = aFaturaID;
    form.FAssociar = true;
    form.FContaPgtoId = aContaPgtoId;
    form.FData = aData;
    form.FValor = aValor;
    form.FNumero = aNumero;
    form.FDescricao = aDescricao;
    form.FObs = anObs;
    form.carregar();
    const int resultado = form.exec();
    // The transfer id and the payment values are copied before the form goes out of scope. The
    // braces fill TPagamentoFatura by position: invoice total, value paid, then date, so a change
    // in the order of its members has to be followed here.
    if (resultado == 1) {
        LancID = form.FLancId;
        if (aPagamento)
            *aPagamento = {form.FTotalCompras, form.FValorPago, form.FData};
    }
    return resultado;
}
