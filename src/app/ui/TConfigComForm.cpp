/*
 * Builds the tabbed settings dialog and keeps its values along two paths. Controls linked to a
 * dataset column write into ConfigData's rows as the user changes them; the others are loaded in
 * the constructor and written back by gravarPreferencias when done receives mrOk. A new data
 * folder is only checked and recorded here, and ShowConfig hands it to its caller after the dialog
 * closes. An application-wide event filter feeds key presses to a small state machine that reveals
 * a hidden button. Settings and ConfigData must exist before the dialog is built.
 */
#include "app/ui/TConfigComForm.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/TConfigEForm.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The constructor loads ShowResCartao under this section and gravarPreferencias stores it there,
// so both must go on using the same name.
const QString SecaoResFinanceiro = QStringLiteral("ResFinanceiro");

// A check box on a flag column: checked is 1, unchecked 0; null or any other value shows
// unchecked. Only a click writes, so opening the dialog leaves the row untouched.
class MarcadorLink : public kit::DBLink
{
public:
    MarcadorLink(QCheckBox *aCheck, TDataSet &aDataSet, const QString &aCampo)
        : DBLink(aCheck, &aDataSet, aCampo), m_check(aCheck)
    {
        // Qt emits clicked for user action but not for setChecked, so the setChecked in Show
        // cannot come back here as a write.
        kit::Ligar(aCheck, &QCheckBox::clicked, this, [this](bool marcado) { Write(marcado ? 1 : 0); });
        // Done in this constructor because a virtual call from the base constructor could not
        // reach this class's Show, and m_check is set only by now.
        Refresh();
    }

protected:
    void Show(const QVariant &v) override { m_check->setChecked(!v.isNull() && v.toInt() == 1); }

private:
    QCheckBox *m_check;
};

// A group of radio buttons on a column: each button's id is the value it stores.
class GrupoLink : public kit::DBLink
{
public:
    GrupoLink(QGroupBox *aBox, QButtonGroup *aGrupo, TDataSet &aDataSet, const QString &aCampo)
        : DBLink(aBox, &aDataSet, aCampo), m_grupo(aGrupo)
    {
        // As with the check boxes, idClicked follows a click only; setChecked in Show does not
        // raise it.
        kit::Ligar(aGrupo, &QButtonGroup::idClicked, this, [this](int id) { Write(id); });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        // Null and a value without a button end the same way, with no button checked. In a group
        // with ids 0, 1 and 2, the value 2 checks the third button, while 5 finds none and clears
        // the group.
        QAbstractButton *bt = v.isNull() ? nullptr : m_grupo->button(v.toInt());
        if (bt) {
            bt->setChecked(true);
        } else if (QAbstractButton *marcado = m_grupo->checkedButton()) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // just for this call. Without that the previous choice would stay on screen for a row
            // that does not hold it.
            m_grupo->setExclusive(false);
            marcado->setChecked(false);
            m_grupo->setExclusive(true);
        }
    }

private:
    QButtonGroup *m_grupo;
};

QCheckBox *marcador(QWidget *parent, const char *name, const QString &texto)
{
    auto *c = new QCheckBox(texto, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// One radio button: its object name, its caption and its id in the group. The id is also the value
// stored, so it must be distinct within a box and not negative: QButtonGroup uses -1 for "none
// checked" and picks an id of its own when given -1.
struct Opcao { const char *nome; QString texto; int valor; };

// A titled box of radio buttons, one per option, stacked or side by side.
QGroupBox *grupoOpcoes(QWidget *parent, const char *name, const QString &titulo, const QList<Opcao> &opcoes,
                       bool emLinha = false)
{
    auto *box = new QGroupBox(titulo, parent);
    box->setObjectName(QString::fromLatin1(name));
    // The group is a child of the box, which lets grupoDe find it again and ends its life with the
    // box.
    auto *grupo = new QButtonGroup(box);
    grupo->setObjectName(QString::fromLatin1(name) + QStringLiteral("Grupo"));
    // The cast gives both branches the common base type; the two layout classes do not convert to
    // each other.
    QBoxLayout *layout = emLinha ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    for (const Opcao &o : opcoes) {
        auto *rb = new QRadioButton(o.texto, box);
        rb->setObjectName(QString::fromLatin1(o.nome));
        grupo->addButton(rb, o.valor);
        layout->addWidget(rb);
    }
    if (emLinha)
        layout->addStretch(1);
    return box;
}

// Returns the first button group under the box. Pass only boxes made by grupoOpcoes, which hold
// exactly one: callers use the result without a null test.
QButtonGroup *grupoDe(QGroupBox *aBox) { return aBox->findChild<QButtonGroup *>(); }

QIcon amostraCor(const QColor &aCor)
{
    // The same 64 by 14 as the icon size set on cbCorPainel, so the swatch is drawn unscaled.
    QPixmap p(64, 14);
    p.fill(aCor);
    QPainter painter(&p);
    painter.setPen(QColor(160, 160, 160));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced by 1; otherwise the right and bottom edges would fall outside the pixmap.
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return QIcon(p);
}

} // namespace

// The colours offered, in the order the combo box shows them. The list is built once, at the first
// call, and the reference stays valid until the program ends.
const QList<TConfigComForm::TCorPainel> &TConfigComForm::CoresPainel()
{
    static const QList<TCorPainel> cores = {
        {QStringLiteral("Preto"), 0x000000},      {QStringLiteral("Cinza Escuro"), 4144959},
        {QStringLiteral("Cinza"), 0x808080},      {QStringLiteral("Azul"), 11887876},
        {QStringLiteral("Petróleo"), 8410624},    {QStringLiteral("Verde"), 3368448},
        {QStringLiteral("Vermelho"), 164}};
    return cores;
}

QColor TConfigComForm::CorDoValor(int aValorBGR)
{
    // The low byte is red and the high byte blue, the reverse of the usual RRGGBB order. For
    // example 164 gives red 164 with no green or blue, and 11887876, which is 0xB56504, gives red
    // 4, green 101, blue 181.
    return QColor(aValorBGR & 0xFF, (aValorBGR >> 8) & 0xFF, (aValorBGR >> 16) & 0xFF);
}

TConfigComForm::TConfigComForm(const TConfigModules &aConfigModules, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ConfigComForm"));
    setWindowTitle(QStringLiteral("Configurações do ") + TituloProduto);
    setMinimumSize(560, 480);
    // Stays as it was at opening: btAlterarPastaClick compares each choice with it and puts it
    // back in the edit when the user returns to this folder.
    FPastaAtual = QDir::toNativeSeparators(TConfigData::PastaArquivoDados());
    TDataSet &config = ConfigData->qrConfig;
    TDataSet &configCom = ConfigData->qrConfigCom;

    pgcConfig = new QTabWidget(this);
    pgcConfig->setObjectName(QStringLiteral("pgcConfig"));

    // ---- Geral
    tsGeral = new QWidget(this);
    tsGeral->setObjectName(QStringLiteral("tsGeral"));
    auto *gbAparencia = new QGroupBox(QStringLiteral("Aparência"), tsGeral);
    gbAparencia->setObjectName(QStringLiteral("gbAparencia"));
    cbCorPainel = new QComboBox(gbAparencia);
    cbCorPainel->setObjectName(QStringLiteral("cbCorPainel"));
    cbCorPainel->setIconSize(QSize(64, 14));
    const QColor corAtual = Settings->PainelNavColor();
    for (const TCorPainel &c : CoresPainel()) {
        // The item has no text, only the swatch; the colour's name goes into the tooltip and the
        // accessible text below. The item data keeps the number that CorDoValor decodes on saving.
        cbCorPainel->addItem(amostraCor(CorDoValor(c.Valor)), QString(), c.Valor);
        const int i = cbCorPainel->count() - 1;
        cbCorPainel->setItemData(i, c.Nome, Qt::ToolTipRole);
        cbCorPainel->setItemData(i, c.Nome, Qt::AccessibleTextRole);
        if (CorDoValor(c.Valor) == corAtual)
            cbCorPainel->setCurrentIndex(i);
    }
    // A combo box selects its first item by itself when that item is added. If the saved colour is
    // not in the list, index 0 would show Preto as if it were in use, and OK would save it. With
    // -1 nothing is selected and gravarPreferencias leaves the saved colour alone.
    if (CorDoValor(cbCorPainel->currentData().toInt()) != corAtual)
        cbCorPainel->setCurrentIndex(-1);
    auto *lbCorPainel = new QLabel(QStringLiteral("Cor do Painel de Navegação"), gbAparencia);
    lbCorPainel->setObjectName(QStringLiteral("lbCorPainel"));
    lbCorPainel->setBuddy(cbCorPainel);
    ckTituloTema = marcador(gbAparencia, "ckTituloTema", QStringLiteral("Usar cor do produto na barra de título"));
    ckTituloTema->setChecked(Settings->TituloComTema() == 1);
    {
        auto *linha = new QHBoxLayout;
        linha->addWidget(lbCorPainel);
        linha->addWidget(cbCorPainel);
        linha->addStretch(1);
        auto *l = new QVBoxLayout(gbAparencia);
        l->addLayout(linha);
        l->addWidget(ckTituloTema);
    }
    ckOcultarMsgAnexos = marcador(tsGeral, "ckOcultarMsgAnexos", QStringLiteral("Ocultar mensagem para adicionar anexo"));
    ckOcultarMsgAnexos->setChecked(Settings->OcultarMsgAnexos() == 1);

    auto *gbArquivoDados = new QGroupBox(QStringLiteral("Arquivo de Dados"), tsGeral);
    gbArquivoDados->setObjectName(QStringLiteral("gbArquivoDados"));
    edtPastaDB = new QLineEdit(FPastaAtual, gbArquivoDados);
    edtPastaDB->setObjectName(QStringLiteral("edtPastaDB"));
    // The folder changes only through "Alterar...", which copies the data file: a typed
    // folder would start an empty data file at the next start.
    edtPastaDB->setReadOnly(true);
    lbPastaDB = new QLabel(QStringLiteral("Pasta onde está localizado o arquivo de dados"), gbArquivoDados);
    lbPastaDB->setObjectName(QStringLiteral("lbPastaDB"));
    lbPastaDB->setBuddy(edtPastaDB);
    btAlterarPasta = new TznButton(QStringLiteral("Alterar..."), gbArquivoDados);
    btAlterarPasta->setObjectName(QStringLiteral("btAlterarPasta"));
    btAlterarPasta->setToolTip(QStringLiteral("Alterar a pasta do arquivo de dados"));
    kit::Ligar(btAlterarPasta, &QAbstractButton::clicked, this, [this] { btAlterarPastaClick(); });
    {
        auto *linha = new QHBoxLayout;
        linha->addWidget(edtPastaDB, 1);
        linha->addWidget(btAlterarPasta);
        auto *l = new QVBoxLayout(gbArquivoDados);
        l->addWidget(lbPastaDB);
        l->addLayout(linha);
    }
    // Started with a data file of its own, the folder setting would not take effect.
    const bool pastaLivre = !Settings->WithCustomDB();
    // The label, the edit and the button are switched together, so the folder remains visible but
    // cannot be changed.
    for (QWidget *w : {static_cast<QWidget *>(lbPastaDB), static_cast<QWidget *>(edtPastaDB),
                       static_cast<QWidget *>(btAlterarPasta)})
        w->setEnabled(pastaLivre);

    auto *gbSeguranca = new QGroupBox(QStringLiteral("Segurança"), tsGeral);
    gbSeguranca->setObjectName(QStringLiteral("gbSeguranca"));
    ckProtegerAcesso = marcador(gbSeguranca, "ckProtegerAcesso", QStringLiteral("Proteger o acesso ao Talvoro com senha"));
    btAlterarSenha = new TznButton(QStringLiteral("Alterar Senha.."), gbSeguranca);
    btAlterarSenha->setObjectName(QStringLiteral("btAlterarSenha"));
    {
        auto *l = new QHBoxLayout(gbSeguranca);
        l->addWidget(ckProtegerAcesso);
        l->addStretch(1);
        l->addWidget(btAlterarSenha);
    }
    // With no row in the dataset the access counts as unprotected, and the field is not read.
    const bool protegido = !config.isEmpty() && config.fieldByName(QStringLiteral("TIPO_ACESSO")).asInteger() == 1;
    ckProtegerAcesso->setChecked(protegido);
    btAlterarSenha->setVisible(protegido);
    // Bound to clicked, so the setChecked above and the one in the handler do not run the handler
    // again.
    kit::Ligar(ckProtegerAcesso, &QCheckBox::clicked, this, [this](bool marcado) { ckProtegerAcessoClick(marcado); });
    kit::Ligar(btAlterarSenha, &QAbstractButton::clicked, this, [this] { ConfigData->AlterarSenha(this); });
    {
        auto *l = new QVBoxLayout(tsGeral);
        l->addWidget(gbAparencia);
        l->addWidget(ckOcultarMsgAnexos);
        l->addWidget(gbArquivoDados);
        l->addWidget(gbSeguranca);
        l->addStretch(1);
    }

    // ---- Favorecidos
    tsClientes = new QWidget(this);
    tsClientes->setObjectName(QStringLiteral("tsClientes"));
    lbTituloClientes = new QLabel(TermoFavorecidos, tsClientes);
    lbTituloClientes->setObjectName(QStringLiteral("lbTituloClientes"));
    {
        QFont f = lbTituloClientes->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        lbTituloClientes->setFont(f);
    }
    rgTipoEdicao = grupoOpcoes(tsClientes, "rgTipoEdicao",
                               QStringLiteral("Ao criar Novo ") + TermoFavorecido + QStringLiteral(" usar janela"),
                               {{"rbEdicaoSimplificada", QStringLiteral("Simplificada"), 0},
                                {"rbEdicaoDocumentos", QStringLiteral("Simplificada com Documentos"), 1},
                                {"rbEdicaoCompleta", QStringLiteral("Completo"), 2}},
                               true);
    ckConfCliente = marcador(tsClientes, "ckConfCliente",
                             QStringLiteral("Avisar se não houver Favorecido associado em programações ou lançamentos"));
    ckOpcaoCpf = marcador(tsClientes, "ckOpcaoCpf", QStringLiteral("Permitir cadastrar Favorecido com CPF inválido"));
    gbObrigatorios = new QGroupBox(
        QStringLiteral("Tornar obrigatório o preenchimento dos seguintes itens no cadstro de Cliente/Fornecedor:"),
        tsClientes);
    gbObrigatorios->setObjectName(QStringLiteral("gbObrigatorios"));
    ckContatoNotNull = marcador(gbObrigatorios, "ckContatoNotNull", QStringLiteral("Contato"));
    ckTelefoneNotNull = marcador(gbObrigatorios, "ckTelefoneNotNull", QStringLiteral("Telefone"));
    ckEmailNotNull = marcador(gbObrigatorios, "ckEmailNotNull", QStringLiteral("E-mail"));
    ckPlanContaNotNull = marcador(gbObrigatorios, "ckPlanContaNotNull", TermoCategoria + QStringLiteral(" de sugestão"));
    {
        auto *l = new QGridLayout(gbObrigatorios);
        l->addWidget(ckContatoNotNull, 0, 0);
        l->addWidget(ckTelefoneNotNull, 0, 1);
        l->addWidget(ckEmailNotNull, 1, 0);
        l->addWidget(ckPlanContaNotNull, 1, 1);
    }
    rgPessoaPadrao = grupoOpcoes(tsClientes, "rgPessoaPadrao",
                                 QStringLiteral("Ao criar Novo ") + TermoFavorecido + QStringLiteral(" usar como padrão"),
                                 {{"rbPessoaFisica", QStringLiteral("Pessoa Física"), 0},
                                  {"rbEmpresa", QStringLiteral("Empresa"), 1}},
                                 true);
    // The values do not follow the order on screen: Masculino is 1 and Feminino 0. They are what
    // goes into CLI_SEXO_PADRAO, so reordering the buttons must not renumber them.
    rgSexoPadrao = grupoOpcoes(tsClientes, "rgSexoPadrao", QStringLiteral("Para Pessoa Física criar como padrão"),
                               {{"rbMasculino", QStringLiteral("Masculino"), 1},
                                {"rbFeminino", QStringLiteral("Feminino"), 0},
                                {"rbOutro", QStringLiteral("Outro"), 2}},
                               true);
    {
        auto *l = new QVBoxLayout(tsClientes);
        l->addWidget(lbTituloClientes);
        l->addWidget(rgTipoEdicao);
        l->addWidget(ckConfCliente);
        l->addWidget(ckOpcaoCpf);
        l->addWidget(gbObrigatorios);
        l->addWidget(rgPessoaPadrao);
        l->addWidget(rgSexoPadrao);
        l->addStretch(1);
    }

    // ---- Financeiro
    tsFinanceiro = new QWidget(this);
    tsFinanceiro->setObjectName(QStringLiteral("tsFinanceiro"));
    cbMoeda = new QComboBox(tsFinanceiro);
    cbMoeda->setObjectName(QStringLiteral("cbMoeda"));
    // The caption is shown and the id travels as item data. The items are added before LigarLista
    // ties the box to MOEDA_DEF_ID further down.
    for (const auto &[id, texto] : ConfigData->ListaMoedas())
        cbMoeda->addItem(texto, id);
    auto *lbMoeda = new QLabel(QStringLiteral("Moeda padrão"), tsFinanceiro);
    lbMoeda->setObjectName(QStringLiteral("lbMoeda"));
    lbMoeda->setBuddy(cbMoeda);
    ckConfPlanConta = marcador(tsFinanceiro, "ckConfPlanConta",
                               QStringLiteral("Avisar se não houver Categoria associada em programações ou lançamentos"));
    {
        auto *linha = new QHBoxLayout;
        linha->addWidget(lbMoeda);
        linha->addWidget(cbMoeda, 1);
        linha->addStretch(1);
        auto *l = new QVBoxLayout(tsFinanceiro);
        l->addLayout(linha);
        l->addWidget(ckConfPlanConta);
        l->addStretch(1);
    }

    // ---- Cartão de Crédito
    tsCartao = new QWidget(this);
    tsCartao->setObjectName(QStringLiteral("tsCartao"));
    ckShowResCartao = marcador(tsCartao, "ckShowResCartao",
                               QStringLiteral("Exibir painel de Cartões de Crédito no Resumo Financeiro"));
    ckShowResCartao->setChecked(Settings->LoadIntUserProp(SecaoResFinanceiro, QStringLiteral("ShowResCartao"), 1) == 1);
    ckSaldoCartao = marcador(tsCartao, "ckSaldoCartao", QStringLiteral("Calcular Saldo para contas de Cartão de Crédito"));
    ckFatFechadaRel = marcador(tsCartao, "ckFatFechadaRel",
                               QStringLiteral("Considerar somente despesas de faturas fechadas nos relatórios"));
    rgVencFatura = grupoOpcoes(tsCartao, "rgVencFatura",
                               QStringLiteral("Soma das despesas de Cartão de Crédito no Resumo Financeiro:"),
                               {{"rbDataDespesa", QStringLiteral("Usar data da despesa"), 0},
                                {"rbVencFatura", QStringLiteral("Usar vencimento da fatura"), 1}});
    rgProxFatura = grupoOpcoes(tsCartao, "rgProxFatura",
                               QStringLiteral("No Resumo Financeiro, em Cartões de Crédito, mostrar a Fatura:"),
                               {{"rbPrimeiraFatura", QStringLiteral("Primeira Fatura ainda aberta"), 0},
                                {"rbFaturaAtual", QStringLiteral("Fatura atual, ou próxima à vencer"), 1}});
    // An id without a button gives null and leaves both options unchecked; checkedId then returns
    // -1 and gravarPreferencias does not overwrite the stored value.
    if (QAbstractButton *bt = grupoDe(rgProxFatura)->button(ConfigData->ResFinProxFatCartao()))
        bt->setChecked(true);
    {
        auto *l = new QVBoxLayout(tsCartao);
        l->addWidget(ckShowResCartao);
        l->addWidget(ckSaldoCartao);
        l->addWidget(ckFatFechadaRel);
        l->addWidget(rgVencFatura);
        l->addWidget(rgProxFatura);
        l->addStretch(1);
    }

    // The CONFIG and CONFIG_COM columns, written into the pending copies as the user
    // changes them.
    const std::pair<QCheckBox *, const char *> flags[] = {
        {ckConfCliente, "CONF_CLIENTE"},
        {ckOpcaoCpf, "OPCAO_CPF"},
        {ckContatoNotNull, "CLI_CONTATO_NOT_NULL"},
        {ckTelefoneNotNull, "CLI_TELEFONE_NOT_NULL"},
        {ckEmailNotNull, "CLI_EMAIL_NOT_NULL"},
        {ckPlanContaNotNull, "CLI_PLANCONTA_NOT_NULL"},
        {ckConfPlanConta, "CONF_PLANCONTA"},
        {ckSaldoCartao, "SALDO_CARTAO"},
        {ckFatFechadaRel, "FAT_FECHADA_REL"}};
    for (const auto &[check, campo] : flags)
        new MarcadorLink(check, config, QLatin1String(campo));
    // A GrupoLink refreshes itself while it is constructed, so the box must already have its
    // buttons by this point.
    new GrupoLink(rgTipoEdicao, grupoDe(rgTipoEdicao), config, QStringLiteral("CLI_TIPO_EDICAO"));
    new GrupoLink(rgVencFatura, grupoDe(rgVencFatura), config, QStringLiteral("USAR_VENCFATURA_RESFIN"));
    // These two columns belong to CONFIG_COM and the other linked ones to CONFIG; passing the
    // wrong dataset would look the column up in the wrong table.
    new GrupoLink(rgPessoaPadrao, grupoDe(rgPessoaPadrao), configCom, QStringLiteral("CLI_PESSOA_PADRAO"));
    new GrupoLink(rgSexoPadrao, grupoDe(rgSexoPadrao), configCom, QStringLiteral("CLI_SEXO_PADRAO"));
    kit::LigarLista(cbMoeda, config, QStringLiteral("MOEDA_DEF_ID"));

    // Pages of this edition, in their order; the pages of other editions do not exist here.
    const std::tuple<QWidget *, TConfigModule, QString> paginas[] = {
        {tsGeral, cmGeral, QStringLiteral("Geral")},
        {tsClientes, cmClientes, TermoFavorecidos},
        {tsFinanceiro, cmFinanceiro, QStringLiteral("Financeiro")},
        {tsCartao, cmFinanceiro, QStringLiteral("Cartão de Crédito")}};
    // cmFinanceiro brings in two pages, Financeiro and Cartão de Crédito. A page left out must be
    // hidden, because as a plain child of the dialog it would otherwise be painted over it. Its
    // controls still exist, so gravarPreferencias can read all of them and writes back the values
    // loaded for that page.
    for (const auto &[pagina, modulo, titulo] : paginas) {
        if (aConfigModules.contains(modulo))
            pgcConfig->addTab(pagina, titulo);
        else
            pagina->hide();
    }
    // With no page at all the empty tab frame is hidden and just the buttons remain.
    pgcConfig->setVisible(pgcConfig->count() > 0);
    pgcConfig->setCurrentIndex(0);

    btMais = new TznButton(QStringLiteral("Mais..."), this);
    btMais->setObjectName(QStringLiteral("btMais"));
    btMais->hide();
    kit::Ligar(btMais, &QAbstractButton::clicked, this, [this] { TConfigEForm::ShowConfigExtras(this); });
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btMais);
    botoes->addStretch(1);
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcConfig, 1);
    layout->addLayout(botoes);

    // The hidden sequence is typed anywhere in the dialog, whichever control has the focus.
    qApp->installEventFilter(this);
}

// Taken off first, so that no application event reaches the dialog while it is being destroyed.
TConfigComForm::~TConfigComForm() { qApp->removeEventFilter(this); }

// Runs the dialog modally over the main window. Both outputs are filled whichever way it was
// closed, and the return value tells how; aNovaPasta may be null when the caller does not need the
// folder.
int TConfigComForm::ShowConfig(const TConfigModules &aConfigModules, bool &DBFolderChanged, QString *aNovaPasta)
{
    TConfigComForm form(aConfigModules, kit::DesktopGateway::MainForm());
    const int resultado = form.exec();
    DBFolderChanged = form.DBFolderChanged();
    if (aNovaPasta)
        *aNovaPasta = form.NovaPasta();
    return resultado;
}

// Shows the pages of all modules and reports only whether the folder changed, not which one was
// chosen.
int TConfigComForm::ShowConfig(bool &DBFolderChanged)
{
    return ShowConfig(TConfigData::TodosModulos(), DBFolderChanged);
}

// On mrOk the preferences are saved before the dialog closes. If saving throws, the message is
// shown and QDialog::done is not called, so the dialog stays open with the user's choices and OK
// can be tried again. Settings written before the failure are not rolled back; the next OK writes
// them once more. Any other result closes without saving them.
void TConfigComForm::done(int r)
{
    if (r == kit::mrOk) {
        try {
            gravarPreferencias();
        } catch (const std::exception &e) {
            MostrarErro(QString::fromUtf8(e.what()));
            setResult(0);
            return;
        }
    }
    QDialog::done(r);
}

void TConfigComForm::gravarPreferencias()
{
    // Index -1 means that the saved colour is not among those offered and the user picked none.
    if (cbCorPainel->currentIndex() >= 0)
        Settings->SetPainelNavColor(CorDoValor(cbCorPainel->currentData().toInt()));
    Settings->SetTituloComTema(ckTituloTema->isChecked() ? 1 : 0);
    Settings->SetOcultarMsgAnexos(ckOcultarMsgAnexos->isChecked() ? 1 : 0);
    // checkedId returns -1 when no option is checked, and then the stored choice is kept.
    const int fatura = grupoDe(rgProxFatura)->checkedId();
    if (fatura >= 0)
        ConfigData->SetResFinProxFatCartao(fatura);
    Settings->StoreIntUserProp(SecaoResFinanceiro, QStringLiteral("ShowResCartao"), ckShowResCartao->isChecked() ? 1 : 0);
}

// Checks and records a new folder; the data file is neither copied nor replaced here. A cancelled
// or refused choice returns early and keeps the one before it: after folder A was accepted,
// picking an unwritable folder B still leaves A recorded.
void TConfigComForm::btAlterarPastaClick()
{
    const QString pasta = kit::Gateway::GetExistingDirectory(
        this, QStringLiteral("Escolha a pasta para onde deseja mover o arquivo de dados"), edtPastaDB->text());
    if (pasta.isEmpty())
        return;
    if (!TConfigData::PastaPermiteGravar(pasta)) {
        ErrorDialog(QStringLiteral("Não é possível mover o arquivo para pasta informada.\r\n"
                                   "Por favor, verifique as permissões de leitura e escrita na pasta."),
                    QString(), QStringLiteral("OK"), QString());
        return;
    }
    // Tested before the search for an existing data file, since the current folder holds the open
    // one and would raise the replacement question. Coming back to it also withdraws a folder
    // chosen earlier in this dialog.
    if (TConfigData::MesmaPasta(pasta, FPastaAtual)) {
        // The folder that holds the open data file: no copy and no restart.
        edtPastaDB->setText(FPastaAtual);
        FNovaPasta.clear();
        FDBFolderChanged = false;
        return;
    }
    // Any answer other than mrYes, closing the question included, leaves the choice as it was.
    if (QFileInfo::exists(QDir(pasta).filePath(NomeArquivoDados))
        && ConfirmarPadraoNao(QStringLiteral("A pasta informada já contém um arquivo de dados.\r\n"
                                             "Deseja substituí-lo pelo arquivo de dados atual?"))
               != kit::mrYes)
        return;
    // The edit shows native separators, while FNovaPasta keeps the path just as the folder dialog
    // returned it.
    edtPastaDB->setText(QDir::toNativeSeparators(pasta));
    FNovaPasta = pasta;
    FDBFolderChanged = true;
}

void TConfigComForm::ckProtegerAcessoClick(bool aMarcado)
{
    // The click has already flipped the box, but the state returned by ConfigData decides. If the
    // user ticks it and false comes back, the box is unticked again and the password button stays
    // hidden.
    const bool marcado = ConfigData->MudarProtecaoAcesso(this, aMarcado);
    ckProtegerAcesso->setChecked(marcado);
    btAlterarSenha->setVisible(marcado);
}

// Watches the key events of the whole application without consuming them; the base class's answer
// is returned, so the controls still receive their keys.
bool TConfigComForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key travels up from the focused control; it counts once.
        // A key a control ignores goes on to its parents: the same event, reaching an
        // ancestor of the widget it reached before.
        auto *w = qobject_cast<QWidget *>(watched);
        // Each hop is compared with the widget reached just before it. If F12 goes from an edit to
        // its group box and on to the page, only the first arrival counts; otherwise the second
        // would reach teclaDaSequencia as a new key and hide the button just shown.
        const bool repassada =
            event == FUltimaTecla && FUltimoAlvo && w && w != FUltimoAlvo && w->isAncestorOf(FUltimoAlvo);
        // Keys typed in another window, such as the one opened by "Mais...", do not count, nor do
        // events sent to objects that are not widgets, for which w is null.
        if (w && w->window() == this && !repassada)
            teclaDaSequencia(static_cast<const QKeyEvent *>(event));
        // Recorded for keys that were not counted too, so the next hop has the right widget to
        // compare with.
        FUltimaTecla = event;
        FUltimoAlvo = w;
    } else if (event->type() == QEvent::KeyRelease) {
        // The event is remembered by address only, and a later key press may be created at the
        // same address. Forgetting it on release keeps that press from passing for a repeat of
        // this one.
        FUltimaTecla = nullptr;
    }
    return QDialog::eventFilter(watched, event);
}

// FSequencia is 0 while waiting for Ctrl+Shift+E and 1 once it was pressed. Typing the sequence
// runs like this: Ctrl and Shift return at once, E sets 1, F12 shows the button and sets 0. The
// next key that is not a modifier hides the button again.
void TConfigComForm::teclaDaSequencia(const QKeyEvent *aTecla)
{
    switch (aTecla->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return;  // holding a modifier is part of the next key
    default:
        break;
    }
    // Ctrl+Shift+E, then F12, shows "Mais..."; any other key hides it and starts over.
    if (FSequencia == 1 && aTecla->key() == Qt::Key_F12) {
        btMais->show();
        FSequencia = 0;
        return;
    }
    btMais->hide();
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The mask requires both modifiers and ignores any others. Pressing Ctrl+Shift+E twice keeps
    // the state at 1, while a plain E or another key returns it to 0.
    FSequencia = aTecla->key() == Qt::Key_E && (aTecla->modifiers() & ctrlShift) == ctrlShift ? 1 : 0;
}
