#include "schedules/ui/TBaixarProgForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TConta.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/ui/TRateioValoresForm.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "data/THIBQuery.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString MsgSemConta = QStringLiteral("Informar uma conta.");
const QString MsgValorZero = QStringLiteral("O valor não pode ser zero.");
const QString MsgRateioDiferente =
    QStringLiteral("O Valor Total da lançamento é diferente do total do Rateio do Agendamento.")
    + QStringLiteral("\r\n\r\n")
    + QStringLiteral("É preciso corrigir o Valor Total ou o editar Rateio para ajustar os valores.");
const QString DicaDescricao = QStringLiteral("Descrição");

template <class W>
W *criar(QWidget *parent, const char *nome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *parent, const char *nome = nullptr)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

Money valor(const TDataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)).asMoney(); }

} // namespace

TBaixarProgForm::TBaixarProgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BaixarProgForm"));
    setWindowTitle(QStringLiteral("Lançar Conta Programada"));
    resize(620, 600);

    auto *raiz = new QVBoxLayout(this);

    // What was scheduled, shown and not edited.
    gbProgramacao = criar<QGroupBox>(this, "gbProgramacao");
    gbProgramacao->setTitle(QStringLiteral("Conta a Pagar Programada"));
    auto *g = new QGridLayout(gbProgramacao);
    int row = 0;
    edtCliente = criar<QLineEdit>(gbProgramacao, "edtCliente");
    lbCliente = rotulo(QStringLiteral("Pagar para"), edtCliente, gbProgramacao, "lbCliente");
    g->addWidget(lbCliente, row, 0);
    g->addWidget(edtCliente, row++, 1, 1, 3);
    edtDescricaoOri = criar<QLineEdit>(gbProgramacao, "edtDescricaoOri");
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricaoOri, gbProgramacao), row, 0);
    g->addWidget(edtDescricaoOri, row++, 1, 1, 3);
    edtVencimento = criar<QLineEdit>(gbProgramacao, "edtVencimento");
    cedValor = criar<QLineEdit>(gbProgramacao, "cedValor");
    g->addWidget(rotulo(QStringLiteral("Vencimento"), edtVencimento, gbProgramacao), row, 0);
    g->addWidget(edtVencimento, row, 1);
    g->addWidget(rotulo(QStringLiteral("Valor "), cedValor, gbProgramacao), row, 2);
    g->addWidget(cedValor, row++, 3);
    lkpTipoDocOri = criar<QComboBox>(gbProgramacao, "lkpTipoDocOri");
    g->addWidget(rotulo(QStringLiteral("Tipo Doc."), lkpTipoDocOri, gbProgramacao), row, 0);
    g->addWidget(lkpTipoDocOri, row++, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{edtCliente, edtDescricaoOri, edtVencimento, cedValor,
                                                       lkpTipoDocOri})
        w->setEnabled(false);
    raiz->addWidget(gbProgramacao);

    // The settlement, as it will be written.
    gbBaixa = criar<QGroupBox>(this, "gbBaixa");
    gbBaixa->setTitle(QStringLiteral("Dados do Pagamento"));
    g = new QGridLayout(gbBaixa);
    row = 0;
    lkpConta = criar<QComboBox>(gbBaixa, "lkpConta");
    g->addWidget(rotulo(QStringLiteral("Conta"), lkpConta, gbBaixa), row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);
    edtDescricao = criar<QLineEdit>(gbBaixa, "edtDescricao");
    edtDescricao->setMaxLength(100);
    edtDescricao->installEventFilter(this);
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao, gbBaixa), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    lkpPlanoConta = criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpPlanoConta");
    lbPlanoConta = rotulo(QStringLiteral("Plano de Contas"), lkpPlanoConta, gbBaixa, "lbPlanoConta");
    btRateio = new TznButton(QStringLiteral("Rateio do valor..."), gbBaixa);
    btRateio->setObjectName(QStringLiteral("btRateio"));
    auto *categoria = new QHBoxLayout;
    categoria->addWidget(lkpPlanoConta, 1);
    categoria->addWidget(btRateio);
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);
    lkpCCusto = criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpCCusto");
    lbCCusto = rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, gbBaixa);
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row++, 1, 1, 3);
    lkpTipoDoc = criar<QComboBox>(gbBaixa, "lkpTipoDoc");
    lkpTipoPagamento = criar<QComboBox>(gbBaixa, "lkpTipoPagamento");
    g->addWidget(rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc, gbBaixa), row, 0);
    g->addWidget(lkpTipoDoc, row, 1);
    g->addWidget(rotulo(QStringLiteral("Meio de Pgto"), lkpTipoPagamento, gbBaixa), row, 2);
    g->addWidget(lkpTipoPagamento, row++, 3);
    edtNumeroDoc = criar<QLineEdit>(gbBaixa, "edtNumeroDoc");
    edtNumeroDoc->setMaxLength(20);
    edtNumero = criar<QLineEdit>(gbBaixa, "edtNumero");
    edtNumero->setMaxLength(20);
    g->addWidget(rotulo(QStringLiteral("Núm. Doc."), edtNumeroDoc, gbBaixa), row, 0);
    g->addWidget(edtNumeroDoc, row, 1);
    g->addWidget(rotulo(QStringLiteral("Número"), edtNumero, gbBaixa), row, 2);
    g->addWidget(edtNumero, row++, 3);
    edtData = criar<QLineEdit>(gbBaixa, "edtData");
    btDataVenc = new TznButton(QStringLiteral("⟲"), gbBaixa);
    btDataVenc->setObjectName(QStringLiteral("btDataVenc"));
    btDataVenc->setToolTip(QStringLiteral("Usar data do vencimento"));
    btDataVenc->setFixedWidth(24);
    auto *data = new QHBoxLayout;
    data->setSpacing(1);
    data->addWidget(edtData, 1);
    data->addWidget(btDataVenc);
    edtCompetencia = criar<QLineEdit>(gbBaixa, "edtCompetencia");
    lbCompetencia = rotulo(QStringLiteral("Competência"), edtCompetencia, gbBaixa);
    g->addWidget(rotulo(QStringLiteral("Data"), edtData, gbBaixa), row, 0);
    g->addLayout(data, row, 1);
    g->addWidget(lbCompetencia, row, 2);
    g->addWidget(edtCompetencia, row++, 3);
    cedMulta = criar<QLineEdit>(gbBaixa, "cedMulta");
    cedJuros = criar<QLineEdit>(gbBaixa, "cedJuros");
    g->addWidget(rotulo(QStringLiteral("Multa(+)"), cedMulta, gbBaixa), row, 0);
    g->addWidget(cedMulta, row, 1);
    g->addWidget(rotulo(QStringLiteral("Juros(+)"), cedJuros, gbBaixa), row, 2);
    g->addWidget(cedJuros, row++, 3);
    cedDesconto = criar<QLineEdit>(gbBaixa, "cedDesconto");
    cedValorPago = criar<QLineEdit>(gbBaixa, "cedValorPago");
    QFont negrito = cedValorPago->font();
    negrito.setBold(true);
    cedValorPago->setFont(negrito);
    g->addWidget(rotulo(QStringLiteral("Descontos(-)"), cedDesconto, gbBaixa), row, 0);
    g->addWidget(cedDesconto, row, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Total"), cedValorPago, gbBaixa), row, 2);
    g->addWidget(cedValorPago, row++, 3);
    mmNotas = criar<QPlainTextEdit>(gbBaixa, "mmNotas");
    mmNotas->setFixedHeight(56);
    g->addWidget(rotulo(QStringLiteral("Notas"), mmNotas, gbBaixa), row, 0, Qt::AlignTop);
    g->addWidget(mmNotas, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(gbBaixa, 1);

    auto *botoes = new QHBoxLayout;
    btBaixar = TznButton::DialogButton(this, QStringLiteral("btBaixar"), QStringLiteral("Pagar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btBaixar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The lookups this dialog shows, released when it goes.
    if (ContaData) {
        THIBQuery &v = *ContaData->qrViewConta;
        FViewContaAtiva = v.active();
        FViewContaCondicao = v.MacroByName(QStringLiteral("Condition1")).value();
        ContaData->AbrirContaView(false, false, -1);
    }
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewTipoPag.AbrirUso();
        FListasAbertas = true;
    }
    PreencherListas();

    TDataSet &h = ds();
    kit::LigarTexto(edtDescricaoOri, h, QStringLiteral("DescricaoOri"));
    kit::LigarData(edtVencimento, h, QStringLiteral("VENCIMENTO"));
    kit::LigarValor(cedValor, h, QStringLiteral("VALOR"));
    kit::LigarLista(lkpTipoDocOri, h, QStringLiteral("TipoDoc_IdOri"));
    kit::LigarLista(lkpConta, h, QStringLiteral("CONTA_ID"));
    kit::LigarTexto(edtDescricao, h, QStringLiteral("DESCRICAO"));
    kit::LigarArvore(lkpPlanoConta, h, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, h, QStringLiteral("CCUSTO_ID"));
    kit::LigarLista(lkpTipoDoc, h, QStringLiteral("TipoDoc_ID"));
    kit::LigarLista(lkpTipoPagamento, h, QStringLiteral("TIPOPGTO_ID"));
    kit::LigarTexto(edtNumeroDoc, h, QStringLiteral("NumeroDoc"));
    kit::LigarMemo(mmNotas, h, QStringLiteral("NOTAS"));
    kit::LigarData(edtData, h, QStringLiteral("DATA_PAGAMENTO"));
    kit::LigarTexto(edtNumero, h, QStringLiteral("NumLancamento"));
    kit::LigarData(edtCompetencia, h, QStringLiteral("COMPETENCIA"));
    kit::LigarValor(cedMulta, h, QStringLiteral("MULTA"));
    kit::LigarValor(cedJuros, h, QStringLiteral("JUROS"));
    kit::LigarValor(cedDesconto, h, QStringLiteral("DESCONTO"));
    kit::LigarValor(cedValorPago, h, QStringLiteral("VALOR_PAGO"));

    // The amounts are in the row as they are typed (the kit writes each keystroke that reads
    // as an amount), so leaving an edit computes from what the user sees, not from its text.
    for (QLineEdit *e : {cedMulta, cedJuros, cedDesconto})
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] { CalcularValorPago(); });
    kit::Ligar(cedValorPago, &QLineEdit::editingFinished, this, [this] { ValorPagoAlterado(); });
    kit::Ligar(btBaixar, &QAbstractButton::clicked, this, [this] { btBaixarClick(); });
    kit::Ligar(btRateio, &QAbstractButton::clicked, this, [this] { btRateioClick(); });
    kit::Ligar(btDataVenc, &QAbstractButton::clicked, this, [this] { btDataVencClick(); });
}

TBaixarProgForm::~TBaixarProgForm() { FecharListas(); }

void TBaixarProgForm::FecharListas()
{
    if (FListasAbertas && CategoriaAux) {
        FListasAbertas = false;
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewTipoPag.FecharUso();
    }
    if (ContaData && FViewContaAtiva.has_value()) {
        const bool ativa = *FViewContaAtiva;
        FViewContaAtiva.reset();
        try {
            THIBQuery &v = *ContaData->qrViewConta;
            v.close();
            if (ativa) {
                v.MacroByName(QStringLiteral("Condition1")).setValue(FViewContaCondicao);
                v.open();
            }
        } catch (...) {
            // A view that cannot be reopened is opened again by whoever needs it next.
        }
    }
}

TDataSet &TBaixarProgForm::ds() const { return ProgramacaoData->mtbHistorico; }

bool TBaixarProgForm::Despesa() const { return ds().fieldByName(QStringLiteral("TIPO")).asInteger() == taCPagar; }

int TBaixarProgForm::BaixarProgramacao(bool BaixaAutomatica)
{
    if (BaixaAutomatica)
        return 1;
    TBaixarProgForm form;
    const int r = form.exec();
    form.FecharListas();
    return r == 1 ? 1 : 2;
}

void TBaixarProgForm::PreencherListas()
{
    kit::PreencherLista(lkpConta, ContaData ? ContaData->qrViewConta : nullptr, QStringLiteral("NOME"));
    // The account the settlement names shows even when the list leaves it out.
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    if (!nuloOuZero(conta) && lkpConta->findData(conta.asInteger()) < 0 && ContaData)
        if (const auto c = ContaData->FindConta(conta.asInteger())) {
            lkpConta->blockSignals(true);
            lkpConta->addItem(c->Nome(), conta.asInteger());
            lkpConta->blockSignals(false);
        }
    if (!CategoriaAux)
        return;
    kit::PreencherLista(lkpTipoDoc, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
    kit::PreencherLista(lkpTipoDocOri, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
    kit::PreencherLista(lkpTipoPagamento, &CategoriaAux->qrViewTipoPag, QStringLiteral("DESCRICAO"));
}

void TBaixarProgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

void TBaixarProgForm::FormShow()
{
    TDataSet &h = ds();
    const bool despesa = Despesa();
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, despesa);
    lbPlanoConta->setText(TermoCategoria);
    lbCCusto->hide();
    lkpCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
    gbProgramacao->setTitle(despesa ? QStringLiteral("Conta a Pagar Programada")
                                    : QStringLiteral("Conta a Receber Programada"));
    gbBaixa->setTitle(despesa ? QStringLiteral("Dados do Pagamento") : QStringLiteral("Dados do Recebimento"));
    btBaixar->setText(despesa ? QStringLiteral("Pagar") : QStringLiteral("Receber"));
    lbCliente->setText(despesa ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    const TField &cliente = h.fieldByName(QStringLiteral("CLIENTE_ID"));
    edtCliente->setText(!nuloOuZero(cliente) && ClienteData ? ClienteData->GetClienteNome(cliente.asInteger())
                                                            : QString());
    if (!h.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull())
        lkpPlanoConta->SetEditValue(h.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger());

    const bool rateio = TemRateio();
    btRateio->setVisible(rateio);
    lkpPlanoConta->setVisible(!rateio);
    lbPlanoConta->setVisible(!rateio);
    if (edtDescricao->text().isEmpty())
        ExibirDicaEdit(edtDescricao, DicaDescricao, true);
    if (nuloOuZero(h.fieldByName(QStringLiteral("CONTA_ID"))))
        lkpConta->setFocus();
    else
        edtData->setFocus();
}

bool TBaixarProgForm::eventFilter(QObject *watched, QEvent *event)
{
    // The grey hint "Descrição" while the description is empty and not being typed in.
    if (watched == edtDescricao) {
        if (event->type() == QEvent::FocusIn && DicaExibida(edtDescricao)) {
            LimparDica(edtDescricao);
            if (ds().fieldByName(QStringLiteral("DESCRICAO")).isNull())
                edtDescricao->clear();
        } else if (event->type() == QEvent::FocusOut && edtDescricao->text().isEmpty()) {
            ExibirDicaEdit(edtDescricao, DicaDescricao, true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TBaixarProgForm::TemRateio() const
{
    const TDataSet &div = ProgramacaoData->mtbHistoricoDiv;
    return div.active() && !div.isEmpty();
}

Money TBaixarProgForm::TotalRateio() const
{
    const TDataSet &div = ProgramacaoData->mtbHistoricoDiv;
    Money total;
    if (!div.active())
        return total;
    const int col = div.fieldByName(QStringLiteral("VALOR")).index();
    for (int i = 0; i < div.recordCount(); ++i)
        total += Money::fromDouble(div.valueAt(i, col).toDouble());
    return total;
}

void TBaixarProgForm::CalcularValorPago()
{
    TDataSet &h = ds();
    const Money pago = valor(h, "VALOR") + valor(h, "MULTA") + valor(h, "JUROS") - valor(h, "DESCONTO");
    if (pago == valor(h, "VALOR_PAGO") && !h.fieldByName(QStringLiteral("VALOR_PAGO")).isNull())
        return;
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(pago);
}

void TBaixarProgForm::ValorPagoAlterado()
{
    TDataSet &h = ds();
    const Money devido = valor(h, "VALOR") + valor(h, "MULTA") + valor(h, "JUROS");
    const Money pago = valor(h, "VALOR_PAGO");
    if (!(pago < devido))
        return;
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("DESCONTO")).setAsMoney(devido - pago);
    CalcularValorPago();
}

void TBaixarProgForm::btDataVencClick()
{
    TDataSet &h = ds();
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("DATA_PAGAMENTO")).setValue(h.fieldByName(QStringLiteral("VENCIMENTO")).value());
}

void TBaixarProgForm::btRateioClick()
{
    TDataSet &h = ds();
    auto idOu = [&h](const char *campo) {
        const TField &f = h.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    Money final;
    if (TRateioValoresForm::EditarRateio(ProgramacaoData->mtbHistoricoDiv, QStringLiteral("Agendamento"),
                                         idOu("PROGRAMACAO_ID"), QStringLiteral("Programacao_ID"),
                                         idOu("PLANCONTA_ID"), idOu("CCUSTO_ID"), valor(h, "VALOR_PAGO"), final,
                                         Despesa(), false)
        == 2)
        return;
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(final);
}

bool TBaixarProgForm::Validar()
{
    TDataSet &h = ds();
    if (nuloOuZero(h.fieldByName(QStringLiteral("CONTA_ID")))) {
        MostrarInformacao(MsgSemConta);
        lkpConta->setFocus();
        return false;
    }
    if (valor(h, "VALOR_PAGO") <= Money()) {
        MostrarInformacao(MsgValorZero);
        cedValorPago->setFocus();
        return false;
    }
    if (TemRateio() && valor(h, "VALOR_PAGO") != TotalRateio()) {
        MostrarInformacao(MsgRateioDiferente);
        cedValorPago->setFocus();
        return false;
    }
    return true;
}

void TBaixarProgForm::btBaixarClick()
{
    DesfocarControleAtivo(this);
    setResult(0);
    if (!Validar())
        return;
    TDataSet &h = ds();
    const int conta = h.fieldByName(QStringLiteral("CONTA_ID")).asInteger();
    const int moeda = ContaData ? ContaData->GetContaMoedaID(conta) : -1;
    if (ConfigData && moeda >= 0 && moeda != ConfigData->MoedaDefID()) {
        Money cotacao;
        // A cancelled quote keeps the settlement open.
        if (!CategoriaData || !CategoriaData->VerCotacao(moeda, QStringLiteral("Agendamento"), cotacao)) {
            lkpConta->setFocus();
            return;
        }
        if (cotacao > Money()) {
            EditarDataSet(h);
            h.fieldByName(QStringLiteral("Cotacao")).setAsMoney(cotacao);
        }
    }
    h.checkBrowseMode();
    done(1);
}
