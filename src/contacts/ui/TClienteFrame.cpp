/*
 * Builds and runs the payee list screen: a navigation pane picks the list, and a toolbar, quick
 * filter, grouping button and alphabet bar work on one grid. A click on a list or a letter ends in
 * AbrirLista, which has ClienteData reopen qrListCliente and then groups the grid again. The grid
 * reads that dataset through a model that turns kind codes into words and pictures, and the
 * model's reset brings counter and actions up to date. FItemAtual, FLetra and FAgrupamento hold
 * the current choice; the pressed buttons and menu ticks are set from them. The grouping is stored
 * apart from the column layout, so CloseFrame ungroups before storing and Open restores the layout
 * before grouping.
 */
#include "contacts/ui/TClienteFrame.h"

#include "accounts/ui/CategoriaFrameVisual.h"
#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "base/Protegido.h"
#include "contacts/TClienteData.h"
#include "import/TImportacaoData.h"
#include "contacts/TPessoa.h"
#include "data/TDataSetModel.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/znFilterEdit.h"
#include "import/ui/TExportacaoDataViews.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor CorNavegacao(245, 245, 245);
const QColor CorSelecao(36, 117, 155);
// Section of the user properties Tag and GroupBy. Open reads and CloseFrame writes under it, so a
// different text would make stored choices unreachable.
const QString SecaoVisao = QStringLiteral("ClienteFrame.tbvClientes");

// Navigation items by Tag.
const char *const ItensNavegacao[] = {"Mais Recentes", "Todos", "Clientes", "Fornecedores", "Colaboradores",
                                      "Representantes", "Transportadoras"};
// Alphabet buttons by Tag (the argument of GetCliFilterChars).
const char *const Letras[] = {"A-B", "C-D", "E-F", "G-H", "I-J", "K-L", "M-N", "O-P",
                              "Q-R", "S-T", "U-V", "W-X", "Y-Z", "123#", "(Todos)"};
// Index of the last entry of Letras. It bounds the button loops and is the letter AbrirLista falls
// back to while FLetra is negative, so it has to move when Letras grows or shrinks.
constexpr int LetraTodas = 14;
// Grouping entries by Tag.
const char *const Agrupamentos[] = {"Sem agrupamento", "Pessoa", "Tipo", "Categoria", "Cidade", "Estado e Cidade"};

// Indexed by the value of TIPO_CLIENTE, 0 to 3. The order is therefore tied to stored data, and
// the first letter of each word is drawn on its icon.
const char *const TiposCliente[] = {"Cliente", "Fornecedor", "Colaborador", "Representante"};

// The weight is set besides the family name, so that a substitute font still tells the two
// variants apart.
QFont fonteNavegacao(bool Semibold)
{
    QFont f(Semibold ? QStringLiteral("Segoe UI Semibold") : QStringLiteral("Segoe UI"), 11);
    f.setWeight(Semibold ? QFont::DemiBold : QFont::Normal);
    return f;
}

// The list's rows; the kind and the person kind read as their words, with a picture.
class ModeloListaClientes : public TDataSetModel
{
public:
    ModeloListaClientes(TDataSet *ds, QObject *parent) : TDataSetModel(ds, parent)
    {
        // One colour for each entry of TiposCliente, in the same order; m_tipos is later indexed
        // by the same stored value.
        const QColor cores[] = {QColor(36, 117, 155), QColor(234, 140, 60), QColor(76, 160, 76), QColor(120, 90, 170)};
        for (int i = 0; i < 4; ++i)
            m_tipos << categorias::IconeItem(QString::fromUtf8(TiposCliente[i]).left(1), cores[i]);
        // Position 0 is the natural person and position 1 the company, which is how data() picks
        // from this list.
        m_pessoas << categorias::IconeItem(QStringLiteral("F"), QColor(20, 150, 140))
                  << categorias::IconeItem(QStringLiteral("J"), QColor(110, 110, 110));
        // The two columns are looked up once per opening of the list, not per cell.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_colTipo = m_colPessoa = -2; });
    }

    // Replaces only the shown text and the picture of two columns. Other roles and columns go to
    // the base model, so code asking for the edit value still gets the stored number and not the
    // word. For TIPO_CLIENTE, 1 gives "Fornecedor" with the F icon, null counts as 0 and gives
    // "Cliente", and 4 gives the general term without a picture.
    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        // Rows past the loaded records are left to the base model, so this override reads no value
        // for them.
        if ((role == Qt::DisplayRole || role == Qt::DecorationRole) && ds && index.row() < ds->loadedRecordCount()) {
            // -2 means not looked up yet. It is set again on modelReset because the columns may
            // sit elsewhere once the dataset is reopened.
            if (m_colTipo == -2) {
                m_colTipo = columnOf(QStringLiteral("TIPO_CLIENTE"));
                m_colPessoa = columnOf(QStringLiteral("TIPO_PESSOA"));
            }
            const bool tipo = index.column() == m_colTipo;
            const bool pessoa = !tipo && index.column() == m_colPessoa;
            if (tipo || pessoa) {
                // The qualified call goes to the base class with EditRole, so it fetches the
                // stored value and does not come back into this override.
                const QVariant v = TDataSetModel::data(index, Qt::EditRole);
                const int n = v.isNull() ? 0 : v.toInt();
                if (tipo) {
                    // The bound protects both TiposCliente and m_tipos, which have four entries
                    // each. A fifth kind needs a new entry in both and a change here.
                    if (n < 0 || n > 3)
                        return role == Qt::DisplayRole ? QVariant(TermoFavorecido) : QVariant();
                    return role == Qt::DisplayRole ? QVariant(QString::fromUtf8(TiposCliente[n])) : QVariant(m_tipos[n]);
                }
                // Only tpPessoaFisica reads as a natural person; every other number, expected or
                // not, is shown as a company.
                const bool empresa = n != tpPessoaFisica;
                if (role == Qt::DisplayRole)
                    return empresa ? QStringLiteral("Empresa") : QStringLiteral("Pessoa Física");
                return m_pessoas[empresa ? 1 : 0];
            }
        }
        return TDataSetModel::data(index, role);
    }

private:
    QList<QIcon> m_tipos;
    QList<QIcon> m_pessoas;
    // Mutable because data() is const and fills the two column numbers on first use.
    mutable int m_colTipo = -2;
    mutable int m_colPessoa = -2;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Building the screen

TClienteFrame::TClienteFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("ClienteFrame"));
    SetTitle(TermoFavorecidos);
    SetConfigCols(true);
    // Has to come before montarConteudo: montarGrade reads ColStartIndex() to keep the first three
    // columns out of the column dialog, and btConfigColunasClick passes the same number on.
    SetColStartIndex(3);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    montarNavegacao(this);
    auto *conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("pnConteudo"));
    montarConteudo(conteudo);
    raiz->addWidget(nvbClientes);
    raiz->addWidget(conteudo, 1);
}

// Qt deletes the frame's children only in the base class destructor, after this body, so grid and
// model both still exist when they are separated here.
TClienteFrame::~TClienteFrame()
{
    // The view goes before the model it shows.
    if (tbvClientes)
        tbvClientes->SetModel(nullptr);
}

// Creates the left pane with one button for each list. A button's tag is at once its index in
// ItensNavegacao, its key in nbiItens, the argument of AbrirLista and the value FItemAtual takes,
// so reordering the entries means changing the cases in AbrirLista and the table in
// btImportarCSVClick too.
void TClienteFrame::montarNavegacao(QWidget *aPai)
{
    nvbClientes = new QFrame(aPai);
    nvbClientes->setObjectName(QStringLiteral("nvbClientes"));
    nvbClientes->setFixedWidth(200);
    nvbClientes->setAutoFillBackground(true);
    QPalette pal = nvbClientes->palette();
    pal.setColor(QPalette::Window, CorNavegacao);
    nvbClientes->setPalette(pal);
    // The rules select by object name. The seven buttons share the name "nbi" so that one rule
    // covers them; the accessible name with the tag tells them apart.
    nvbClientes->setStyleSheet(QStringLiteral(
        "QToolButton#nbi { border: none; border-radius: 3px; padding: 5px 8px; text-align: left; color: #333; }"
        "QToolButton#nbi:hover { background: #e3eef6; }"
        "QToolButton#nbi:checked { background: #24759b; color: white; }"
        "QLabel#lbNavHeader { background: #24759b; color: white; padding: 8px 10px; }"));
    auto *lay = new QVBoxLayout(nvbClientes);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lbNavHeader = new QLabel(TermoFavorecidos, nvbClientes);
    lbNavHeader->setObjectName(QStringLiteral("lbNavHeader"));
    lbNavHeader->setFont(fonteNavegacao(true));
    lay->addWidget(lbNavHeader);
    auto *itens = new QVBoxLayout;
    itens->setContentsMargins(6, 8, 6, 8);
    itens->setSpacing(2);
    // cores and sinais run parallel to ItensNavegacao: seven entries each, read by the same tag.
    const QColor cores[] = {QColor(234, 140, 60), CorSelecao, QColor(36, 117, 155), QColor(234, 140, 60),
                            QColor(76, 160, 76), QColor(120, 90, 170), QColor(110, 110, 110)};
    const char *sinais[] = {"R", "T", "C", "F", "L", "P", "X"};
    for (int tag = 0; tag < 7; ++tag) {
        auto *bt = new QToolButton(nvbClientes);
        bt->setObjectName(QStringLiteral("nbi"));
        bt->setAccessibleName(QStringLiteral("nbi%1").arg(tag));
        bt->setText(QString::fromUtf8(ItensNavegacao[tag]));
        bt->setIcon(categorias::IconeItem(QString::fromLatin1(sinais[tag]), cores[tag]));
        bt->setIconSize(QSize(16, 16));
        bt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bt->setCheckable(true);
        bt->setFont(fonteNavegacao(false));
        bt->setProperty("Tag", tag);
        bt->setCursor(Qt::PointingHandCursor);
        kit::Ligar(bt, &QToolButton::clicked, this, [this, bt, tag] {
            // A checkable button has already toggled when clicked arrives, so its state is first
            // put back to match FItemAtual. AbrirLista moves the mark after the list has opened;
            // if it returns early or fails, the previous button stays pressed.
            bt->setChecked(tag == FItemAtual);
            ExecutarOperacao([this, tag] { AbrirLista(tag, false); });
        });
        nbiItens.insert(tag, bt);
        itens->addWidget(bt);
    }
    lay->addLayout(itens);
    lay->addStretch();
}

// Stacks toolbar, filter line, alphabet bar and grid from top to bottom. The actions and the
// filter edit must exist before montarGrade, which puts them into the context menu and connects
// them to the grid.
void TClienteFrame::montarConteudo(QWidget *aPai)
{
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setPixelSize(14);
    aPai->setFont(fonte);
    auto *lay = new QVBoxLayout(aPai);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    BarClientes = new QToolBar(aPai);
    BarClientes->setObjectName(QStringLiteral("BarClientes"));
    BarClientes->setMovable(false);
    BarClientes->setFloatable(false);
    BarClientes->setIconSize(QSize(22, 22));
    BarClientes->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BarClientes->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid #dcdcdc; spacing: 4px;"
                                              " padding: 3px; background: #fafafa; }"));
    using categorias::IconeBarra;
    const QIcon iconeNovo = IconeBarra(QStringLiteral("+"), QColor(46, 160, 67));
    // Created without a handler: what it does depends on its "Unico" property, set by
    // exibirBotoesNovo and read in the connection below.
    btNovo = CriarAcao(QStringLiteral("Novo"), QStringLiteral("btNovo"), iconeNovo, nullptr);
    btNovoCliente = CriarAcao(QStringLiteral("Cliente"), QStringLiteral("btNovoCliente"), iconeNovo,
                              &TClienteFrame::btNovoClienteClick);
    btNovoFornecedor = CriarAcao(QStringLiteral("Fornecedor"), QStringLiteral("btNovoFornecedor"), iconeNovo,
                                 &TClienteFrame::btNovoFornecedorClick);
    btNovoRepresentante = CriarAcao(QStringLiteral("Representante"), QStringLiteral("btNovoRepresentante"), iconeNovo,
                                    &TClienteFrame::btNovoRepresentanteClick);
    btNovoColaborador = CriarAcao(QStringLiteral("Colaborador"), QStringLiteral("btNovoColaborador"), iconeNovo,
                                  &TClienteFrame::btNovoColaboradorClick);
    btNovoTransportadora = CriarAcao(QStringLiteral("Transportadora"), QStringLiteral("btNovoTransportadora"), iconeNovo,
                                     &TClienteFrame::btNovoTransportadoraClick);
    btNovoTransportadora->setVisible(false);
    // The buttons exibirBotoesNovo shows or hides as a group. btNovoTransportadora is left out, so
    // its own button stays hidden and it can only be offered through btNovo.
    FBotoesTipo = {btNovoCliente, btNovoFornecedor, btNovoRepresentante, btNovoColaborador};
    // "Novo" does what the one kind button it stands for does.
    kit::Ligar(btNovo, &QAction::triggered, this, [this] {
        // With an empty property the cast gives null and the click does nothing. Otherwise the
        // action is triggered as if it had been clicked itself, so its handler exists only once.
        if (auto *unico = qobject_cast<QAction *>(btNovo->property("Unico").value<QObject *>()))
            unico->trigger();
    });
    btEditar = CriarAcao(QStringLiteral("Editar"), QStringLiteral("btEditar"), IconeBarra(QStringLiteral("E"), CorSelecao),
                         &TClienteFrame::btEditarClick);
    btApagar = CriarAcao(QStringLiteral("Apagar"), QStringLiteral("btApagar"),
                         IconeBarra(QStringLiteral("×"), QColor(200, 45, 45)), &TClienteFrame::btApagarClick);
    btAtualizar = CriarAcao(QStringLiteral("Atualizar"), QStringLiteral("btAtualizar"),
                            IconeBarra(QStringLiteral("↻"), QColor(20, 150, 140)), &TClienteFrame::btAtualizarClick);
    btImportarCSV = CriarAcao(QStringLiteral("Importar CSV"), QStringLiteral("btImportarCSV"),
                              IconeBarra(QStringLiteral("↓"), QColor(120, 90, 170)), &TClienteFrame::btImportarCSVClick);
    btFerramentas = CriarAcao(QStringLiteral("Ferramentas"), QStringLiteral("btFerramentas"),
                              IconeBarra(QStringLiteral("F"), QColor(110, 110, 110)), nullptr);
    pmFerramentas = new QMenu(this);
    pmFerramentas->setObjectName(QStringLiteral("pmFerramentas"));
    mnImportar = pmFerramentas->addAction(QStringLiteral("Importar"));
    mnImportar->setObjectName(QStringLiteral("mnImportar"));
    kit::Ligar(mnImportar, &QAction::triggered, this, [this] { ExecutarOperacao([this] { mnImportarClick(); }); });
    mnSocios = pmFerramentas->addAction(QStringLiteral("Sócios..."));
    mnSocios->setObjectName(QStringLiteral("mnSocios"));
    btFerramentas->setMenu(pmFerramentas);
    btExportar = CriarAcao(QStringLiteral("Exportar"), QStringLiteral("btExportar"),
                           IconeBarra(QStringLiteral("↑"), QColor(46, 120, 200)), nullptr);
    pmExportar = new QMenu(this);
    pmExportar->setObjectName(QStringLiteral("pmExportar"));
    mnParaExcel = pmExportar->addAction(QStringLiteral("Para Excel"));
    mnParaExcel->setObjectName(QStringLiteral("mnParaExcel"));
    mnParaCSV = pmExportar->addAction(QStringLiteral("Para CSV"));
    mnParaCSV->setObjectName(QStringLiteral("mnParaCSV"));
    btExportar->setMenu(pmExportar);
    btImprimir = CriarAcao(QStringLiteral("Imprimir"), QStringLiteral("btImprimir"),
                           IconeBarra(QStringLiteral("P"), QColor(110, 110, 110)), &TClienteFrame::btImprimirClick);
    btConfigColunas = CriarAcao(QStringLiteral("Configurar Colunas"), QStringLiteral("btConfigColunas"),
                                IconeBarra(QStringLiteral("≡"), QColor(90, 90, 200)), &TClienteFrame::btConfigColunasClick);
    kit::Ligar(mnParaExcel, &QAction::triggered, this, [this] { ExecutarOperacao([this] { ExportarPara(QStringLiteral("xls")); }); });
    kit::Ligar(mnParaCSV, &QAction::triggered, this, [this] { ExecutarOperacao([this] { ExportarPara(QStringLiteral("csv")); }); });
    for (QAction *a : {btNovo, btNovoCliente, btNovoFornecedor, btNovoRepresentante, btNovoColaborador,
                       btNovoTransportadora})
        BarClientes->addAction(a);
    BarClientes->addSeparator();
    for (QAction *a : {btEditar, btApagar, btAtualizar})
        BarClientes->addAction(a);
    BarClientes->addSeparator();
    for (QAction *a : {btImportarCSV, btFerramentas, btExportar, btImprimir, btConfigColunas})
        BarClientes->addAction(a);
    // These two actions have a menu and no handler, so a plain click must open the menu.
    // widgetForAction finds a button only for an action already on the toolbar, which is why this
    // follows the addAction loops.
    for (QAction *a : {btFerramentas, btExportar}) {
        if (auto *b = qobject_cast<QToolButton *>(BarClientes->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
    }
    kit::HabilitarPeloMenu(btFerramentas, pmFerramentas);
    kit::HabilitarPeloMenu(btExportar, pmExportar);
    // Starts hidden because the kind buttons are showing; exibirBotoesNovo swaps the one for the
    // others.
    btNovo->setVisible(false);
    lay->addWidget(BarClientes);

    // The quick filter, the grouping button and the counter.
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(8, 6, 8, 4);
    linha->setSpacing(8);
    edtFiltro = new TznFilterEdit(aPai);
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    edtFiltro->setFixedWidth(260);
    btAgrupar = new QToolButton(aPai);
    btAgrupar->setObjectName(QStringLiteral("btAgrupar"));
    btAgrupar->setPopupMode(QToolButton::InstantPopup);
    btAgrupar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btAgrupar->setStyleSheet(QStringLiteral(
        "QToolButton#btAgrupar { border: 1px solid #c8c8c8; border-radius: 3px; padding: 3px 6px; background: white; }"
        "QToolButton#btAgrupar:pressed, QToolButton#btAgrupar:checked { background: #dde9f1; }"));
    pmAgrupar = new QMenu(this);
    pmAgrupar->setObjectName(QStringLiteral("pmAgrupar"));
    // The tag is the index in Agrupamentos and the argument of Agrupar. Clicking the ticked entry
    // would untick it, but configurarAgrupamento sets the ticks again from the grouping in force.
    for (int tag = 0; tag < 6; ++tag) {
        QAction *a = pmAgrupar->addAction(QString::fromUtf8(Agrupamentos[tag]));
        a->setObjectName(QStringLiteral("mnAgrupar%1").arg(tag));
        a->setCheckable(true);
        a->setProperty("Tag", tag);
        kit::Ligar(a, &QAction::triggered, this, [this, tag] { ExecutarOperacao([this, tag] { Agrupar(tag); }); });
        mnAgrupar.insert(tag, a);
    }
    btAgrupar->setMenu(pmAgrupar);
    // The button shows pressed while its menu is open.
    btAgrupar->setCheckable(true);
    kit::Ligar(pmAgrupar, &QMenu::aboutToShow, this, [this] { btAgrupar->setChecked(true); });
    kit::Ligar(pmAgrupar, &QMenu::aboutToHide, this, [this] { btAgrupar->setChecked(false); });
    lbQtde = new QLabel(aPai);
    lbQtde->setObjectName(QStringLiteral("lbQtde"));
    QPalette cinza = lbQtde->palette();
    cinza.setColor(QPalette::WindowText, QColor(110, 110, 110));
    lbQtde->setPalette(cinza);
    linha->addWidget(edtFiltro);
    linha->addWidget(btAgrupar);
    linha->addStretch();
    linha->addWidget(lbQtde);
    lay->addLayout(linha);

    // The alphabet bar: laid out by hand, each letter pair the same width.
    pnLetras = new QWidget(aPai);
    pnLetras->setObjectName(QStringLiteral("pnLetras"));
    pnLetras->setFixedHeight(28);
    pnLetras->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-bottom: 2px solid #e6e6e6; color: #555; background: white; }"
        "QToolButton:hover { background: #eef4f8; }"
        "QToolButton:checked { border-bottom: 2px solid #24759b; color: #24759b; font-weight: bold; }"));
    // The bound is inclusive because LetraTodas is itself a button: tags 0 to 14 make fifteen
    // buttons, appended so that the position in btLetras equals the tag.
    for (int tag = 0; tag <= LetraTodas; ++tag) {
        auto *bt = new QToolButton(pnLetras);
        bt->setObjectName(QStringLiteral("btLetra%1").arg(tag));
        bt->setText(QString::fromLatin1(Letras[tag]));
        bt->setCheckable(true);
        bt->setProperty("Tag", tag);
        bt->setCursor(Qt::PointingHandCursor);
        kit::Ligar(bt, &QToolButton::clicked, this, [this, bt, tag] {
            // Undoes the toggle of the click as in the navigation pane: the mark follows FLetra,
            // and pressing the current letter again leaves it pressed.
            bt->setChecked(tag == FLetra);
            ExecutarOperacao([this, tag] { PressionarLetra(tag); });
        });
        btLetras << bt;
    }
    // The panel has no layout, so its Resize events are watched and eventFilter places the buttons
    // anew.
    pnLetras->installEventFilter(this);
    lay->addWidget(pnLetras);

    montarGrade();
    lay->addWidget(tbvClientes, 1);
}

// Creates the grid with its columns, model and menus. Captions go into FLegendas, default
// visibility and widths come from the table below, and Open may then lay a stored layout over
// them.
void TClienteFrame::montarGrade()
{
    tbvClientes = new kit::GridView(this);
    tbvClientes->setObjectName(QStringLiteral("tbvClientes"));
    QTreeView *t = tbvClientes->Tree();
    t->setFrameShape(QFrame::NoFrame);
    // The list is read only; a payee is changed through the editor that btEditarClick asks
    // ClienteData for.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keeps the focus on payee rows, which is what idFocado and the edit and delete actions work
    // with.
    tbvClientes->SetGroupRowsFocusable(false);
    tbvClientes->SetGroupSummariesInCaption(true);
    struct Coluna { const char *campo; const char *legenda; int largura; bool visivel; };
    // The first three entries are the fixed ones counted by ColStartIndex, so their place matters.
    // Field names are also looked up by text in configurarAgrupamento, which uses the result
    // unchecked, so a column used for grouping cannot simply be dropped from here.
    const Coluna colunas[] = {
        {"TIPO_CLIENTE", "Tipo", 120, true},          {"TIPO_PESSOA", "Pessoa", 125, true},
        {"NOME", "Nome", 260, true},                  {"RAZAO_SOCIAL", "Razão Social", 230, true},
        {"TELEFONE", "Telefone", 120, true},          {"CELULAR", "Celular", 120, true},
        {"CATEGORIA_NOME", "Categoria", 150, false},  {"EMPRESA", "Empresa", 160, false},
        {"CPF", "CPF", 120, false},                   {"RG", "RG", 100, false},
        {"CNPJ", "CNPJ", 140, false},                 {"CONTATO", "Contato", 150, false},
        {"TELEFONE_OUTRO", "Outro Tel.", 120, false}, {"EMAIL", "E-mail", 200, false},
        {"CEP", "CEP", 90, false},                    {"WEB", "Web", 180, false},
        {"LOGRADOURO", "Logradouro", 200, false},     {"NUMERO", "Número", 70, false},
        {"COMPLEMENTO", "Complemento", 120, false},   {"BAIRRO", "Bairro", 140, false},
        {"CIDADE_NOME", "Cidade", 150, false},        {"UF_SIGLA", "UF", 50, false},
        {"ENDERECO_FULL", "Endereço", 240, false},    {"CIDADE_FULL", "Cidade - UF", 180, false},
        {"INSCESTADUAL", "Insc. Estadual", 120, false}, {"INSCMUNICIPAL", "Insc. Municipal", 120, false},
        {"OPCAOSIMPLES", "Optante pelo Simples", 80, false}, {"SIT_CREDITO", "Situação de Crédito", 150, false},
        {"LIMITE_CRED", "Limite de Crédito", 120, false}, {"CRIADO", "Criado em", 140, false},
        {"ATUALIZADO", "Atualizado em", 140, false}};
    tbvClientes->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvClientes->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.legenda));
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        // The column dialog names a column by this even while grouping empties its caption.
        col->SetAlternateCaption(col->Caption());
        // Keeps the original caption by field name, since grouping empties the column's own;
        // configurarAgrupamento puts it back from here.
        FLegendas.insert(col->FieldName(), col->Caption());
    }
    // The kind, the person kind and the name stay first: the column dialog leaves them out.
    for (int i = 0; i < ColStartIndex(); ++i)
        tbvClientes->Column(i)->SetVisibleForCustomization(false);
    kit::GridColumn *nome = tbvClientes->ColumnByFieldName(QStringLiteral("NOME"));
    nome->SetSortOrder(kit::GridSortOrder::Ascending);
    // The group rows count their payees.
    nome->SetGroupSummaryKind(kit::SummaryKind::Count);
    // A group of 12 payees shows " 12 ", with a blank on either side to set it off from the
    // caption.
    nome->SetSummaryFormatter([](const QVariant &v) { return QLatin1Char(' ') + QString::number(v.toLongLong()) + QLatin1Char(' '); });
    // Without the data module the grid stays without a model, and the reset connection at the end
    // of this method is skipped too.
    if (ClienteData) {
        FModelo = new ModeloListaClientes(&ClienteData->qrListCliente, this);
        tbvClientes->SetModel(FModelo);
    }
    tbvClientes->EndUpdate();
    edtFiltro->SetTableView(tbvClientes);

    pmClientes = new QMenu(this);
    pmClientes->setObjectName(QStringLiteral("pmClientes"));
    pmClientes->addAction(btEditar);
    pmClientes->addAction(btApagar);
    // The tree reports the point in viewport coordinates, so it is mapped from the viewport;
    // mapping from the tree itself would shift the menu by the header's height.
    kit::Ligar(t, &QWidget::customContextMenuRequested, this,
               [this, t](const QPoint &p) { pmClientes->popup(t->viewport()->mapToGlobal(p)); });
    kit::Ligar(tbvClientes, &kit::GridView::RecordDoubleClicked, this, [this] {
        // Double click is a shortcut for the toolbar action, so it does nothing while that action
        // is hidden.
        if (btEditar->isVisible())
            ExecutarOperacao([this] { btEditarClick(); });
    });
    kit::Ligar(tbvClientes, &kit::GridView::FocusedRecordChanged, this, [this] { atualizarAcoes(); });
    // The module refreshes the list after every change: the counter follows it.
    if (FModelo)
        kit::Ligar(FModelo, &QAbstractItemModel::modelReset, this, [this] {
            // The work is queued so that the reset has finished and the view has its new rows
            // before they are counted. FFechando keeps a reset during CloseFrame from queueing it,
            // and Qt drops a pending call if the frame is destroyed first.
            if (!FFechando)
                QMetaObject::invokeMethod(this, [this] { atualizarContador(); atualizarAcoes(); }, Qt::QueuedConnection);
        });
}

bool TClienteFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only reacts to the event and never consumes it: the base class still decides what happens to
    // it.
    if (watched == pnLetras && event->type() == QEvent::Resize)
        dimensionarLetras();
    return TModelFrame::eventFilter(watched, event);
}

void TClienteFrame::dimensionarLetras()
{
    const int largura = pnLetras->width();
    const int h = pnLetras->height();
    // Keeps 112 pixels for the last button and splits the rest among the fourteen others. At a
    // width of 825 each gets (825 - 112) / 14 = 50, so the last one starts at 700.
    const int cada = (largura - 112) / 14;
    int x = 0;
    for (int tag = 0; tag < LetraTodas; ++tag) {
        btLetras[tag]->setGeometry(x, 0, cada, h);
        x += cada;
    }
    // The last button takes whatever is left, including the remainder of the division: 825 - 700 =
    // 125 pixels, so no gap stays at the right edge.
    btLetras[LetraTodas]->setGeometry(x, 0, largura - x, h);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TClienteFrame::ajustarEdicao()
{
    // The set is kept and not just applied once, because exibirBotoesNovo makes the kind buttons
    // visible again and has to pass over these.
    FOcultosNaEdicao = {btNovoFornecedor, btNovoColaborador, btNovoRepresentante};
    for (QAction *a : std::as_const(FOcultosNaEdicao))
        a->setVisible(false);
    // With the other kinds hidden this is the button for any new payee, so it takes the general
    // term.
    btNovoCliente->setText(TermoFavorecido);
    // Leaves tags 0 and 1 in the pane. The buttons stay in nbiItens, so lookups by tag keep
    // working.
    for (int tag = 2; tag <= 6; ++tag)
        nbiItens.value(tag)->setVisible(false);
}

// With null the kind buttons are shown, except those in FOcultosNaEdicao. With an action, btNovo
// takes over its text and icon and stands for it alone, as when the list shows a single kind.
void TClienteFrame::exibirBotoesNovo(QAction *aUnico)
{
    // Repainting is held back so that the bar does not flicker through the intermediate states.
    BarClientes->setUpdatesEnabled(false);
    if (!aUnico) {
        btNovo->setVisible(false);
        // Cleared so that btNovo cannot trigger the action of an earlier list.
        btNovo->setProperty("Unico", QVariant());
        for (QAction *a : std::as_const(FBotoesTipo))
            a->setVisible(!FOcultosNaEdicao.contains(a));
    } else {
        for (QAction *a : std::as_const(FBotoesTipo))
            a->setVisible(false);
        btNovo->setText(aUnico->text());
        btNovo->setIcon(aUnico->icon());
        // Stored as QObject * because the click handler reads the property back as that type.
        btNovo->setProperty("Unico", QVariant::fromValue(static_cast<QObject *>(aUnico)));
        btNovo->setVisible(true);
    }
    BarClientes->setUpdatesEnabled(true);
}

// Brings the screen to its starting state: first list, empty quick filter, stored layout and
// grouping, then the data. ajustarEdicao runs before exibirBotoesNovo, which reads the set it
// fills.
void TClienteFrame::Open()
{
    TModelFrame::Open();
    // Cleared for a frame opened again after CloseFrame; otherwise model resets would no longer
    // update counter and actions.
    FFechando = false;
    ajustarEdicao();
    mnSocios->setVisible(false);
    FItemAtual = 0;
    for (QToolButton *bt : std::as_const(nbiItens))
        bt->setChecked(bt->property("Tag").toInt() == FItemAtual);
    edtFiltro->SetTipText(QStringLiteral("Localizar em ") + nbiItens.value(0)->text());
    edtFiltro->ClearFilter();
    // Comes before the grouping because the stored layout is an ungrouped one. Restored
    // afterwards, it would work on columns already hidden by grouping.
    RestoreGridLayout(tbvClientes);
    FTagVisao = Settings ? Settings->LoadIntUserProp(SecaoVisao, QStringLiteral("Tag"), 1) : 1;
    // A negative FLetra means no letter was chosen yet and becomes 0, so the first opening shows
    // A-B and not the whole list. A letter already chosen is kept.
    if (FLetra < 0)
        FLetra = 0;
    for (QToolButton *bt : std::as_const(btLetras))
        bt->setChecked(bt->property("Tag").toInt() == FLetra);
    dimensionarLetras();
    // The grouping is set on the closed list: the rows are then laid out once, grouped.
    const int grupo = Settings ? Settings->LoadIntUserProp(SecaoVisao, QStringLiteral("GroupBy"), 1) : 1;
    // A stored 1 to 5 is used as it is, any other number means no grouping. With nothing stored
    // the default of 1 groups by person kind.
    configurarAgrupamento(grupo >= 1 && grupo <= 5 ? grupo : 0);
    if (ClienteData)
        ClienteData->AbrirListaTodosClientes(TClienteData::GetCliFilterChars(FLetra));
    // Kept apart from configurarAgrupamento because focusing, counting and expanding need the rows
    // that were just loaded.
    depoisDeAgrupar();
    // Matches FItemAtual = 0, a list of mixed kinds that has no single button to stand for.
    exibirBotoesNovo(nullptr);
}

void TClienteFrame::CloseFrame()
{
    // Set first, so that a model reset caused by the steps below does not schedule an update of a
    // closing screen.
    FFechando = true;
    // Nothing is stored before the first opening ended.
    if (Created() && !Opening() && Settings) {
        // The columns are kept as the user laid them out; the grouping goes apart.
        const int grupo = FAgrupamento;
        // The grouping is undone before the layout is stored, so that columns hidden only by
        // grouping are not saved as hidden by the user. FAgrupamento itself is not touched.
        tbvClientes->BeginUpdate();
        for (kit::GridColumn *c : tbvClientes->Columns()) {
            if (c->GroupIndex() >= 0)
                c->SetGroupIndex(-1);
            // Counterpart of the OcultarColunaAgrupada calls made in configurarAgrupamento.
            RestaurarColunaAgrupada(c);
        }
        tbvClientes->EndUpdate();
        StoreGridLayout(tbvClientes);
        Settings->StoreIntUserProp(SecaoVisao, QStringLiteral("Tag"), FTagVisao);
        Settings->StoreIntUserProp(SecaoVisao, QStringLiteral("GroupBy"), grupo);
    }
    if (ClienteData) {
        // Other screens see the changes made here.
        TDataSet &view = ClienteData->qrViewCliente;
        // Closed and reopened only if it was open, so that its rows are read again without opening
        // it for nobody.
        if (view.active()) {
            view.close();
            view.open();
        }
        ClienteData->qrListCliente.close();
    }
    // The base class closes last, after the layout and the datasets have been dealt with.
    TModelFrame::CloseFrame();
}

void TClienteFrame::UpdateFrame() { TModelFrame::UpdateFrame(); }

QWidget *TClienteFrame::GetDxConponent() { return tbvClientes; }

kit::GridView *TClienteFrame::GetDxTableView() { return tbvClientes; }

// ---------------------------------------------------------------------------------------
// Lists, letters and grouping

QString TClienteFrame::legendaItem(int anItem) const
{
    if (anItem == 1)
        return QStringLiteral("Clientes, Fornecedores, Colaboradores");
    const QToolButton *bt = nbiItens.value(anItem);
    return bt ? bt->text() : QString();
}

// The one way to change or reload the list after Open. It clears the quick filter, loads the rows
// for list and letter, adapts the buttons for new payees, groups again and then marks the list.
// Forcar is for reloading the same list, as after a new letter or "Atualizar".
void TClienteFrame::AbrirLista(int anItem, bool Forcar)
{
    if (!Forcar && anItem == FItemAtual)
        return;
    if (!ClienteData)
        return;
    const QString letras = TClienteData::GetCliFilterChars(FLetra < 0 ? LetraTodas : FLetra);
    const QToolButton *bt = nbiItens.value(anItem);
    edtFiltro->SetTipText(QStringLiteral("Localizar em ") + (bt ? bt->text() : QString()));
    edtFiltro->ClearFilter();
    // Besides emptying the edit, the grid's own filter is taken off, so no condition from the
    // previous list hides rows of the new one.
    tbvClientes->SetTextFilter({}, QString());
    tbvClientes->SetFilterActive(false);
    // Loading comes before the change of buttons in each case, so a failed load leaves them as
    // they were. Tags without a case of their own, 0 and 1 among them, load payees of every kind.
    switch (anItem) {
    case 2: ClienteData->AbrirListaClientes(letras); exibirBotoesNovo(btNovoCliente); break;
    case 3: ClienteData->AbrirListaFornecedores(letras); exibirBotoesNovo(btNovoFornecedor); break;
    case 4: ClienteData->AbrirListaColaboradores(letras); exibirBotoesNovo(btNovoColaborador); break;
    case 5: ClienteData->AbrirListaRepresentantes(letras); exibirBotoesNovo(btNovoRepresentante); break;
    case 6: ClienteData->AbrirListaTransportadora(letras); exibirBotoesNovo(btNovoTransportadora); break;
    default: ClienteData->AbrirListaTodosClientes(letras); exibirBotoesNovo(nullptr); break;
    }
    // Applies the same grouping to the new rows, which also focuses the first row, expands the
    // groups and sets the counter.
    Agrupar(FAgrupamento);
    // Taken over only after loading and grouping went through, so that FItemAtual and the pressed
    // button name a list that was really opened.
    FItemAtual = anItem;
    for (QToolButton *b : std::as_const(nbiItens))
        b->setChecked(b->property("Tag").toInt() == FItemAtual);
}

void TClienteFrame::PressionarLetra(int aTag)
{
    if (aTag == FLetra)
        return;
    // Must be set before AbrirLista, which works out the filter characters from it.
    FLetra = aTag;
    for (QToolButton *bt : std::as_const(btLetras))
        bt->setChecked(bt->property("Tag").toInt() == FLetra);
    // Forced because the list stays the same and only its letter differs; without it AbrirLista
    // would return at once.
    AbrirLista(FItemAtual, true);
}

// For a list already open. Open calls the two halves itself, with the loading of the data between
// them.
void TClienteFrame::Agrupar(int anEntrada)
{
    configurarAgrupamento(anEntrada);
    depoisDeAgrupar();
}

// Changes columns, menu ticks and button text but needs no rows. It first undoes whatever grouping
// is there and then applies the new one, so it can be repeated with the same entry, as AbrirLista
// does.
void TClienteFrame::configurarAgrupamento(int anEntrada)
{
    // Also keeps the later index into Agrupamentos within its six entries.
    if (anEntrada < 0 || anEntrada > 5)
        anEntrada = 0;
    tbvClientes->BeginUpdate();
    for (kit::GridColumn *c : tbvClientes->Columns()) {
        if (c->GroupIndex() >= 0)
            c->SetGroupIndex(-1);
        RestaurarColunaAgrupada(c);
        // A column grouped before gets its caption back (the grouping emptied it).
        c->SetCaption(FLegendas.value(c->FieldName()));
    }
    tbvClientes->ColumnByFieldName(QStringLiteral("CATEGORIA_NOME"))->SetCaption(QStringLiteral("Categoria"));
    // Shown again whatever the earlier grouping was; the switch below may then take one of them as
    // the group column.
    tbvClientes->ColumnByFieldName(QStringLiteral("TIPO_PESSOA"))->SetVisible(true);
    tbvClientes->ColumnByFieldName(QStringLiteral("TIPO_CLIENTE"))->SetVisible(true);
    auto agrupar = [this](const char *aCampo, int aNivel) {
        OcultarColunaAgrupada(tbvClientes->ColumnByFieldName(QString::fromLatin1(aCampo)), aNivel);
    };
    switch (anEntrada) {
    case 1: agrupar("TIPO_PESSOA", 0); break;
    case 2: agrupar("TIPO_CLIENTE", 0); break;
    case 3: agrupar("CATEGORIA_NOME", 0); break;
    case 4: agrupar("CIDADE_NOME", 0); break;
    case 5:
        // The state is the outer level and the city the inner one, so cities of the same name in
        // different states fall into separate groups.
        agrupar("UF_SIGLA", 0);
        agrupar("CIDADE_NOME", 1);
        break;
    default: break;
    }
    // Remembered for AbrirLista, which applies it to the next list, and for CloseFrame, which
    // stores it.
    FAgrupamento = anEntrada;
    for (QAction *a : std::as_const(mnAgrupar))
        a->setChecked(a->property("Tag").toInt() == anEntrada);
    const QString legenda = QString::fromUtf8(Agrupamentos[anEntrada]);
    // Entry 5 gives "Agrupar por estado e cidade", entry 0 just "Sem agrupamento". btImprimirClick
    // prints this text, so a change here shows up on paper too.
    btAgrupar->setText(anEntrada == 0 ? legenda : QStringLiteral("Agrupar por ") + legenda.toLower());
    // The width is fixed anew for each text, 30 pixels more than the text itself needs.
    btAgrupar->setFixedWidth(btAgrupar->fontMetrics().horizontalAdvance(btAgrupar->text()) + 30);
    tbvClientes->EndUpdate();
}

void TClienteFrame::depoisDeAgrupar()
{
    // Takes the first record in the order the grid shows, which need not be the dataset's first.
    // An empty list leaves the focus alone.
    const QList<int> linhas = tbvClientes->RecordIndexes();
    if (!linhas.isEmpty())
        tbvClientes->SetFocusedRecordIndex(linhas.first());
    atualizarContador();
    tbvClientes->FullExpand();
    atualizarAcoes();
}

void TClienteFrame::atualizarContador()
{
    // The rows the grid shows, group rows counted.
    QTreeView *t = tbvClientes->Tree();
    int linhas = 0;
    // Only "one or none" against "several" matters for the word, so the walk stops at the second
    // row and costs the same for a long list.
    for (QModelIndex i = t->model() ? t->model()->index(0, 0) : QModelIndex(); i.isValid() && linhas < 2;
         i = t->indexBelow(i))
        ++linhas;
    // A missing module or a closed dataset counts as 0, so the label can be set at any time.
    const int registros = ClienteData && ClienteData->qrListCliente.active() ? ClienteData->qrListCliente.recordCount() : 0;
    lbQtde->setText(QString::number(registros) + (linhas < 2 ? QStringLiteral(" item") : QStringLiteral(" itens")));
}

void TClienteFrame::atualizarAcoes()
{
    // A negative index means no focused record, which turns off both actions that need one.
    const bool temLinha = tbvClientes->FocusedRecordIndex() >= 0;
    btEditar->setEnabled(temLinha);
    btApagar->setEnabled(temLinha);
}

// Returns the focused payee's ID, or -1 if no row has the focus or its ID is null. Callers act
// only on values above 0, so -1 makes them do nothing.
int TClienteFrame::idFocado() const
{
    const int r = tbvClientes->FocusedRecordIndex();
    const QVariant v = r < 0 ? QVariant() : tbvClientes->Value(r, QStringLiteral("ID"));
    return v.isNull() || !v.isValid() ? -1 : v.toInt();
}

// ---------------------------------------------------------------------------------------
// Commands

void TClienteFrame::btNovoClienteClick() { ClienteData->AdicionarCliente(QString()); }
// None of these commands reloads the list: the grid follows the dataset through the model, and its
// reset updates the counter.
void TClienteFrame::btNovoFornecedorClick() { ClienteData->AdicionarFornecedor(QString()); }
void TClienteFrame::btNovoColaboradorClick() { ClienteData->AdicionarColaborador(QString()); }
void TClienteFrame::btNovoRepresentanteClick() { ClienteData->AdicionarRepresentante(QString()); }
void TClienteFrame::btNovoTransportadoraClick() { ClienteData->AdicionarTransportadora(QString()); }

void TClienteFrame::btEditarClick()
{
    const int id = idFocado();
    if (id > 0)
        ClienteData->EditarCliente(id);
}

void TClienteFrame::btApagarClick()
{
    const int id = idFocado();
    if (id > 0)
        ClienteData->ExcluirCliente(id);
}

// Forced, since the list is the one already shown. The quick filter is cleared along the way.
void TClienteFrame::btAtualizarClick() { AbrirLista(FItemAtual, true); }

void TClienteFrame::btImportarCSVClick()
{
    // New payees take the kind of the list shown.
    const int tipos[] = {0, 0, 0, 1, 2, 3, 4};
    // Translates the list's tag into the kind for the import: Fornecedores, tag 3, gives 1 and
    // Transportadoras, tag 6, gives 4. The first three lists and any tag out of range give 0.
    const int tipo = FItemAtual >= 0 && FItemAtual < 7 ? tipos[FItemAtual] : 0;
    if (ImportacaoData && ImportacaoData->ImportarClientesCSV(tipo)) {
        // Every payee, whatever letter stays pressed; another letter filters again.
        ClienteData->AbrirListaTodosClientes(QString());
        // Grouped again here because the list was loaded directly and not through AbrirLista.
        Agrupar(FAgrupamento);
    }
}

void TClienteFrame::mnImportarClick()
{
    // Reloads only if the import reports success; otherwise list, focus and filter stay as they
    // are.
    if (ClienteData->ImportarCliente())
        AbrirLista(FItemAtual, true);
}

void TClienteFrame::btImprimirClick()
{
    // The title has two lines, list and grouping. List 1 by person gives "Lista | Clientes,
    // Fornecedores, Colaboradores" and below it "Agrupar por pessoa".
    TRelatorioDataViews::Preview(tbvClientes,
                                 QStringLiteral("Lista | ") + legendaItem(FItemAtual) + QLatin1Char('\n')
                                     + btAgrupar->text(),
                                 QString(), false, 100);
}

void TClienteFrame::ExportarPara(const QString &anExtension)
{
    // Only "xls" gets the Excel title, any other extension the CSV one, so a further format needs
    // its own branch here.
    const bool xls = anExtension == QLatin1String("xls");
    TExportacaoDataViews::ExportarGrid(anExtension,
                                       xls ? QStringLiteral("Exportar para MS Excel") : QStringLiteral("Exportar para CSV"),
                                       nbiItens.contains(FItemAtual) ? nbiItens.value(FItemAtual)->text() : QString(),
                                       tbvClientes);
}

// Passes the same start index montarGrade used, so the dialog and the grid agree on which leading
// columns are fixed.
void TClienteFrame::btConfigColunasClick() { TConfigColunasForm::ConfigurarColunas(tbvClientes, ColStartIndex()); }
