/*
 * Lets the user confirm or change the quote of a movement made in a foreign currency. LerCotacao
 * puts the currency id and the movement's title in the form before exec(), because the show event
 * reads both to fill the labels and the quote edit from CategoriaAux. OK carries result 1, and
 * btOkClick puts it back to 0 when the typed quote is missing or too low. The caller's references
 * are written only after exec() has returned 1, from the text still in the edit.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TCotacaoForm.h"

#include "accounts/TCategoriaAux.h"
#include "app/TConfigData.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "kit/CampoValidado.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString MsgExplicacao = QStringLiteral(
    "Você está utilizando uma moeda diferente da padrão para %1. É necessário confirmar a cotação utilizada "
    "nesta movimentação.");
const QString MsgMoedaMov = QStringLiteral("Moeda utilizada para %1: %2");
const QString MsgErroMoeda = QStringLiteral("Erro ao buscar moeda.");
const QString MsgCotacaoInvalida = QStringLiteral("O Valor da Cotação a ser utilizada deve ser maior que 0,00.");
// The least quote accepted: 0,02 and below are refused.
const Money CotacaoMinima = Money::fromRaw(200);

// Brazilian text with between aMin and aMax decimals ("#,#,#0.00###" is 2 to 5; money keeps 4).
QString formatar(Money aValor, int aMin, int aMax)
{
    // Starts from the longest form and trims it, so 5,2500 with aMin 2 and aMax 4 ends as 5,25,
    // and 5,0000 as 5,00.
    QString texto = aValor.toString(aMax);
    const int virgula = texto.indexOf(QLatin1Char(','));
    // Without a comma the zeros at the end belong to the whole part: trimming them would turn 100
    // into 1.
    if (virgula < 0)
        return texto;
    while (texto.size() - virgula - 1 > aMin && texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return texto;
}

QString siglaMoedaPadrao()
{
    // With no configuration loaded the symbol is empty, and the labels built from it show the
    // amount alone.
    return ConfigData ? ConfigData->MoedaDefSigla() : QString();
}

} // namespace

TCotacaoForm::TCotacaoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CotacaoForm"));
    setWindowTitle(QStringLiteral("Confirmar Cotação"));

    lblExplicacao = new QLabel(this);
    lblExplicacao->setObjectName(QStringLiteral("lblExplicacao"));
    lblExplicacao->setWordWrap(true);
    lblMoedaPadrao = new QLabel(QStringLiteral("Moeda padrão:"), this);
    lblMoedaPadrao->setObjectName(QStringLiteral("lblMoedaPadrao"));
    lblMoedaPadraoSigla = new QLabel(this);
    lblMoedaPadraoSigla->setObjectName(QStringLiteral("lblMoedaPadraoSigla"));
    lblCotacaoAtual = new QLabel(QStringLiteral("Cotação atual:"), this);
    lblCotacaoAtual->setObjectName(QStringLiteral("lblCotacaoAtual"));
    lblCotacaoAtualValor = new QLabel(this);
    lblCotacaoAtualValor->setObjectName(QStringLiteral("lblCotacaoAtualValor"));
    lblMoedaMov = new QLabel(this);
    lblMoedaMov->setObjectName(QStringLiteral("lblMoedaMov"));
    lblCotacao = new QLabel(QStringLiteral("Cotação a ser utilizada:"), this);
    lblCotacao->setObjectName(QStringLiteral("lblCotacao"));
    cedCotacao = new QLineEdit(this);
    cedCotacao->setObjectName(QStringLiteral("cedCotacao"));
    cedCotacao->setAlignment(Qt::AlignRight);
    // The validator is a child of the edit and is destroyed with it. It restrains typing only; the
    // minimum is checked in btOkClick.
    cedCotacao->setValidator(new kit::TValidadorValor(cedCotacao));
    lblCotacao->setBuddy(cedCotacao);
    chkAtualizar = new QCheckBox(QStringLiteral("Atualizar a cotação atual da moeda"), this);
    chkAtualizar->setObjectName(QStringLiteral("chkAtualizar"));
    btOk = new TznButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->SetModalResult(1);
    btOk->SetDefaultAction(daDefault);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetModalResult(2);
    btCancelar->SetDefaultAction(daCancel);

    auto *grade = new QGridLayout;
    grade->addWidget(lblMoedaPadrao, 0, 0);
    grade->addWidget(lblMoedaPadraoSigla, 0, 1);
    grade->addWidget(lblCotacaoAtual, 1, 0);
    grade->addWidget(lblCotacaoAtualValor, 1, 1);
    grade->addWidget(lblMoedaMov, 2, 0, 1, 2);
    grade->addWidget(lblCotacao, 3, 0);
    grade->addWidget(cedCotacao, 3, 1);
    grade->addWidget(chkAtualizar, 4, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOk);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblExplicacao);
    layout->addLayout(grade);
    layout->addStretch();
    layout->addLayout(botoes);
    setMinimumWidth(420);

    kit::Ligar(btOk, &QAbstractButton::clicked, this, &TCotacaoForm::btOkClick);
}

int TCotacaoForm::LerCotacao(int aMoedaId, const QString &aTituloMov, bool &AtualizarMoeda, Money &Cotacao)
{
    // The form lives on the stack, so whatever the caller needs must be copied out before this
    // method returns.
    TCotacaoForm form(kit::DesktopGateway::MainForm());
    form.FMoedaId = aMoedaId;
    form.FTitMov = aTituloMov;
    const int resultado = form.exec();
    if (resultado == 1) {
        // Falls back to zero if the text no longer parses, so that the optional is never read
        // while empty.
        Cotacao = form.CotacaoDigitada().value_or(Money()).rounded(4);
        AtualizarMoeda = form.chkAtualizar->isChecked();
    }
    return resultado;
}

std::optional<Money> TCotacaoForm::CotacaoDigitada() const
{
    // Parses the text afresh at each call and applies no minimum, so btOkClick and LerCotacao both
    // see what is in the edit at that moment.
    return Money::fromText(cedCotacao->text());
}

void TCotacaoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Reloading then would overwrite the quote being typed.
    if (!event->spontaneous())
        FormShow();
}

void TCotacaoForm::FormShow()
{
    QString sigla, nome;
    Money cotacao;
    if (CategoriaAux && CategoriaAux->GetMoeda(FMoedaId, sigla, nome, cotacao)) {
        cedCotacao->setText(formatar(cotacao, 2, 4));
        lblExplicacao->setText(MsgExplicacao.arg(FTitMov));
        lblMoedaMov->setText(MsgMoedaMov.arg(FTitMov, sigla));
        const QString padrao = siglaMoedaPadrao();
        lblMoedaPadraoSigla->setText(padrao);
        // The label shows at most three decimals and the edit up to four, so the edit is the one
        // to read for the full quote.
        lblCotacaoAtualValor->setText(padrao + QLatin1Char(' ') + formatar(cotacao, 2, 3));
    } else {
        // The currency was not found: the explanation gives way to the error, and the edit and the
        // other value labels are left as they were.
        lblExplicacao->setText(MsgErroMoeda);
    }
    cedCotacao->setFocus();
    cedCotacao->selectAll();
}

void TCotacaoForm::btOkClick()
{
    const std::optional<Money> cotacao = CotacaoDigitada();
    // The empty optional is tested first, since dereferencing it would be undefined.
    if (!cotacao || *cotacao <= CotacaoMinima) {
        // The result is cleared before the message opens, so a refused click does not leave the 1
        // that LerCotacao takes as acceptance.
        setResult(0);
        MostrarInformacao(MsgCotacaoInvalida);
        cedCotacao->setFocus();
    }
}
