/*
 * Lets the user settle the amounts of a transfer between accounts in different currencies: origin
 * value, quote and destination value, each recalculated from the others. ConverterValor runs the
 * dialog modally, and on showing it reads the accounts and the value from the current record of
 * LancamentoData->qrLancamentos, which must therefore be open on the transfer. The members hold
 * the amounts and the edits only display them, rounded, so an edit is read back just when the user
 * changed it. Nothing is written to the dataset here; the results go to the caller through the
 * output parameters.
 */
#include "accounts/ui/TConversaoMoedaForm.h"

#include "accounts/ConversaoMoeda.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "base/kxDialogs.h"
#include "kit/TznButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString MsgIntroducao = QStringLiteral(
    "Você está fazendo uma transferência entre contas de moedas diferentes. Por favor, informe os valores para "
    "conversão:");
const QString MsgCotacaoInvalida = QStringLiteral("O Valor da Cotação a ser utilizada deve ser maior que 0,00.");

// "#,#,#0.00###": two to four decimals (money keeps four).
QString formatarCotacao(Money aValor)
{
    // Drops trailing zeros while more than two decimals remain: 5,2500 becomes 5,25, 5,2000
    // becomes 5,20 and 5,1234 stays. The test for the comma keeps zeros of a whole number from
    // being cut.
    QString texto = aValor.toString(4);
    const int virgula = texto.indexOf(QLatin1Char(','));
    while (virgula >= 0 && texto.size() - virgula - 1 > 2 && texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return texto;
}

QLineEdit *edicao(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel *rotulo(const QString &nome, const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    return l;
}

// The stored symbol and quote of an account's currency (a quote of 0 or less counts as 1).
void moedaDaConta(int aContaId, QString &Sigla, Money &Cotacao)
{
    // GetMoeda also returns a name, which is not used here. Without a currency for the account
    // Sigla keeps what it held and the quote stays at 1.
    QString nome;
    Cotacao = Money::fromInt(1);
    const int moeda = ContaData ? ContaData->GetContaMoedaID(aContaId) : -1;
    if (moeda > 0 && CategoriaAux)
        CategoriaAux->GetMoeda(moeda, Sigla, nome, Cotacao);
    Cotacao = ConversaoMoeda::CotacaoValida(Cotacao);
}

} // namespace

TConversaoMoedaForm::TConversaoMoedaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConversaoMoedaForm"));
    setWindowTitle(QStringLiteral("Conversão de Moeda"));

    lbIntroducao = rotulo(QStringLiteral("lbIntroducao"), MsgIntroducao, this);
    lbIntroducao->setWordWrap(true);
    cedValor = edicao(QStringLiteral("cedValor"), this);
    cedCotacao = edicao(QStringLiteral("cedCotacao"), this);
    cedValorDest = edicao(QStringLiteral("cedValorDest"), this);
    lbMoedaOrig = rotulo(QStringLiteral("lbMoedaOrig"), QString(), this);
    lbCotacaoDesc = rotulo(QStringLiteral("lbCotacaoDesc"), QString(), this);
    lbMoedaDest = rotulo(QStringLiteral("lbMoedaDest"), QString(), this);
    btTrocarCot = new TznButton(QStringLiteral("⇅"), this);
    btTrocarCot->setObjectName(QStringLiteral("btTrocarCot"));
    btTrocarCot->setToolTip(QStringLiteral("Trocar cotação"));
    btTrocarCot->setFixedWidth(28);
    // The OK button carries 1, the result that ConverterValor takes as acceptance.
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), 1, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);

    auto *g = new QGridLayout;
    const QList<std::tuple<QString, QLineEdit *, QWidget *>> linhas{
        {QStringLiteral("Valor de origem"), cedValor, lbMoedaOrig},
        {QStringLiteral("Cotação"), cedCotacao, lbCotacaoDesc},
        {QStringLiteral("Valor de destino"), cedValorDest, lbMoedaDest}};
    int row = 0;
    for (const auto &[texto, edit, lado] : linhas) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(edit);
        g->addWidget(l, row, 0);
        g->addWidget(edit, row, 1);
        g->addWidget(lado, row, 2);
        ++row;
    }
    // Placed in row 1, next to the quote whose direction it swaps.
    g->addWidget(btTrocarCot, 1, 3);
    g->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbIntroducao);
    layout->addLayout(g);
    layout->addStretch();
    layout->addLayout(botoes);
    setMinimumWidth(420);

    // Leaving the origin value or the quote computes the destination; leaving the
    // destination computes the origin. Only what the user changed is read back, so that
    // a value shown rounded never feeds back into the other side.
    connect(cedValor, &QLineEdit::editingFinished, this, [this] { cedCotacaoExit(); });
    // Origin value and quote share one handler because the destination depends on both.
    connect(cedCotacao, &QLineEdit::editingFinished, this, [this] { cedCotacaoExit(); });
    connect(cedValorDest, &QLineEdit::editingFinished, this, [this] { cedValorDestExit(); });
    connect(btTrocarCot, &QAbstractButton::clicked, this, [this] { btTrocarCotClick(); });
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
}

// Says which currency the quote is counted in. With origin US$ and destination R$ it gives "R$
// 1,00 = US$", or "US$ 1,00 = R$" when inverted; the number itself is not part of the text.
QString TConversaoMoedaForm::DescricaoCotacao() const
{
    return FInvCot ? FMoedaOrig + QStringLiteral(" 1,00 = ") + FMoedaDest
                   : FMoedaDest + QStringLiteral(" 1,00 = ") + FMoedaOrig;
}

// A spontaneous show event comes from the window system, for example when a minimized window is
// restored. Loading again then would overwrite what the user has typed.
void TConversaoMoedaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TConversaoMoedaForm::FormShow()
{
    TDataSet &q = LancamentoData->qrLancamentos;
    moedaDaConta(q.fieldByName(QStringLiteral("CONTA_ID")).asInteger(), FMoedaOrig, FCotacaoOrig);
    moedaDaConta(q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).asInteger(), FMoedaDest, FCotacaoDest);
    lbMoedaOrig->setText(FMoedaOrig);
    lbMoedaDest->setText(FMoedaDest);
    // The value and both currencies must be in place before VerCotacao, which calculates and
    // describes the quote from them.
    FValor = q.fieldByName(QStringLiteral("VALOR")).asMoney();
    VerCotacao();
    cedValor->setFocus();
    cedValor->selectAll();
}

// Derives the quote from the stored quotes of the two currencies in the current direction, and the
// destination from the origin value. A quote typed by the user is replaced.
void TConversaoMoedaForm::VerCotacao()
{
    FCotacao = ConversaoMoeda::Cotacao(FCotacaoOrig, FCotacaoDest, FInvCot);
    lbCotacaoDesc->setText(DescricaoCotacao());
    FValorDest = ConversaoMoeda::Destino(FValor, FCotacao, FInvCot);
    MostrarValores();
}

// The edits show less than the members may hold: a destination of 33,3333 appears as 33,33.
// setText also clears the modified mark of each edit, so these shortened texts are not read back.
void TConversaoMoedaForm::MostrarValores()
{
    cedValor->setText(FValor.toString(2));
    cedCotacao->setText(formatarCotacao(FCotacao));
    cedValorDest->setText(FValorDest.toString(2));
}

void TConversaoMoedaForm::cedCotacaoExit()
{
    bool mudou = false;
    // Pairs each edit with the member it feeds. Both are read before anything is calculated, so a
    // change in either or both leads to one calculation.
    for (auto [edit, valor] : {std::pair{cedValor, &FValor}, std::pair{cedCotacao, &FCotacao}}) {
        if (!edit->isModified())
            continue;
        edit->setModified(false);
        // A text that is no amount counts as 0, as an empty currency edit does.
        *valor = Money::fromText(edit->text()).value_or(Money()).rounded(4);
        mudou = true;
    }
    // Just passing through the fields changes nothing, so the amounts keep their full precision.
    if (!mudou)
        return;
    FValorDest = ConversaoMoeda::Destino(FValor, FCotacao, FInvCot);
    MostrarValores();
}

void TConversaoMoedaForm::cedValorDestExit()
{
    if (!cedValorDest->isModified())
        return;
    cedValorDest->setModified(false);
    FValorDest = Money::fromText(cedValorDest->text()).value_or(Money()).rounded(4);
    // The quote stays fixed and the origin value gives way, the reverse of cedCotacaoExit.
    FValor = ConversaoMoeda::Origem(FValorDest, FCotacao, FInvCot);
    MostrarValores();
}

void TConversaoMoedaForm::btTrocarCotClick()
{
    // The origin value is kept. Only the direction changes, and VerCotacao then recalculates the
    // quote and the destination.
    FInvCot = !FInvCot;
    VerCotacao();
}

void TConversaoMoedaForm::btOKClick()
{
    // What is still being typed counts.
    cedCotacaoExit();
    // If the call before took a change, it has rewritten the destination and cleared its mark, so
    // this one does nothing. Otherwise a destination still being typed is taken here.
    cedValorDestExit();
    if (FCotacao <= Money()) {
        // The quote must be above zero. The result becomes 0 instead of the 1 that means
        // acceptance, and the user is sent back to the quote.
        setResult(0);
        MostrarInformacao(MsgCotacaoInvalida);
        cedCotacao->setFocus();
    }
}

int TConversaoMoedaForm::ConverterValor(QWidget *anOwner, Money &oCotacao, bool &oInvCot, Money &oValor,
                                        QString &oCotacaoDesc)
{
    // Cleared first, so the description is empty unless the dialog is accepted. The other outputs
    // keep the caller's values in that case.
    oCotacaoDesc.clear();
    TConversaoMoedaForm form(anOwner);
    const int resultado = form.exec();
    if (resultado == 1) {
        oCotacao = form.FCotacao;
        oInvCot = form.FInvCot;
        // This is the value in the origin currency. The destination is not returned; it follows
        // from this value, the quote and its direction.
        oValor = form.FValor;
        // Joins the direction and the number, for example "US$ 1,00 = R$ 5,25".
        oCotacaoDesc = form.DescricaoCotacao() + QLatin1Char(' ') + formatarCotacao(form.FCotacao);
    }
    return resultado;
}
