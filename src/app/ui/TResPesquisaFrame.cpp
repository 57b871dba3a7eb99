/*
 * Runs a text search and shows the hits in one grid, grouped by kind. Pesquisar validates the
 * typed text, lets Calcular replace an arithmetic expression by its result, and has the shared
 * PesquisaData fill its qrPesquisa query with all kinds. ModeloPesquisa sits between that query
 * and the grid, adding pictures, group captions and an edit column. The filter buttons only hide
 * rows already loaded, and EditarResultado opens the editor that fits the focused row's kind.
 * PesquisaData may be null, in which case the screen stays empty.
 */
#include "app/ui/TResPesquisaFrame.h"

#include "accounts/TLancamentoData.h"
#include "app/App.Consts.h"
#include "app/TPesquisaData.h"
#include "base/CursorOcupado.h"
#include "base/ParseExpr.h"
#include "base/Protegido.h"
#include "base/kxFuncAuxUtils.h"
#include "contacts/TClienteData.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString MsgTextoCurto = QStringLiteral("Por favor, entre com ao menos 2 caracteres para fazer a pesquisa.");
const QString TextoSemResultados = QStringLiteral("<Nenhum resultado para exibir>");
const QColor CorAlternada(250, 250, 250);
const QColor CorCancelado(Qt::gray);

// Gives the tooltip and accessible text of the type column and the initial drawn for types 10 to
// 12. An unknown code gives an empty name.
QString nomeTipo(int aTipo)
{
    switch (aTipo) {
    case 0: return QStringLiteral("Receita");
    case 1: return QStringLiteral("Despesa");
    case 2:
    case 3: return QStringLiteral("Transferência");
    case 10: return QStringLiteral("Cliente");
    case 11: return QStringLiteral("Fornecedor");
    case 12: return QStringLiteral("Colaborador");
    case 20: return QStringLiteral("Conta a Receber");
    case 21: return QStringLiteral("Conta a Pagar");
    default: return QString();
    }
}

// The picture of a kind of row: a coloured disc with its initial, drawn once.
QIcon iconeTipo(int aTipo)
{
    // Keyed by type code, so an unknown code is also drawn once, as a grey disc with "?".
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(aTipo); it != cache.constEnd())
        return *it;
    QColor cor(150, 150, 150);
    QString letra = QStringLiteral("?");
    switch (aTipo) {
    case 0: cor = QColor(46, 160, 67); letra = QStringLiteral("+"); break;
    case 1: cor = QColor(200, 60, 50); letra = QStringLiteral("-"); break;
    case 2:
    case 3: cor = QColor(36, 117, 155); letra = QStringLiteral("T"); break;
    // Types 10 and 12 both come out as a "C" in the same colour; the tooltip tells them apart.
    case 10: case 11: case 12: cor = QColor(120, 90, 170); letra = nomeTipo(aTipo).left(1); break;
    case 20: cor = QColor(46, 160, 67); letra = QStringLiteral("R"); break;
    case 21: cor = QColor(200, 60, 50); letra = QStringLiteral("P"); break;
    default: break;
    }
    // The pixmap has 32 by 32 real pixels but is drawn in 16 by 16 logical units, which keeps it
    // sharp on high-density screens.
    const qreal dpr = 2.0;
    QPixmap pm(int(16 * dpr), int(16 * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, letra);
    p.end();
    return *cache.insert(aTipo, QIcon(pm));
}

QIcon iconeEditar()
{
    // The static is initialised by calling the lambda, so the pencil is drawn at the first request
    // and shared afterwards.
    static const QIcon icone = [] {
        const qreal dpr = 2.0;
        QPixmap pm(int(16 * dpr), int(16 * dpr));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(80, 80, 80), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(4, 12), QPointF(11.5, 4.5));
        p.drawLine(QPointF(3.5, 12.5), QPointF(3, 13));
        p.drawLine(QPointF(10, 3), QPointF(13, 6));
        p.end();
        return QIcon(pm);
    }();
    return icone;
}

// The results as the grid shows them: the kind's group caption, the type's picture,
// cancelled transactions in grey, and the edit button on the focused row.
class ModeloPesquisa : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The row whose edit button is drawn, -1 for none. The frame's FocusedRecordChanged handler
    // sets it and a model reset clears it.
    int LinhaFocada = -1;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString campo = nomeCampo(index.column());
        // Only the displayed text is replaced. Other roles fall through to the end and still give
        // the numeric code, which EditarResultado and the row styling rely on as a number.
        if (campo == u"TIPO_REC" && role == Qt::DisplayRole)
            return TResPesquisaFrame::TituloGrupo(QIdentityProxyModel::data(index, Qt::EditRole).toInt());
        if (campo == u"TIPO") {
            const QVariant tipo = QIdentityProxyModel::data(index, Qt::EditRole);
            switch (role) {
            // No text, so that the column shows just the picture; the name goes out through the
            // tooltip and accessible text. Roles not listed fall through and give the raw value.
            case Qt::DisplayRole: return {};
            case Qt::DecorationRole: return tipo.isValid() ? QVariant(iconeTipo(tipo.toInt())) : QVariant();
            case Qt::ToolTipRole:
            case Qt::AccessibleTextRole: return tipo.isValid() ? QVariant(nomeTipo(tipo.toInt())) : QVariant();
            default: break;
            }
        }
        if (campo == u"EDITAR") {
            if (role == Qt::DecorationRole && index.row() == LinhaFocada)
                return iconeEditar();
            if (role == Qt::ToolTipRole)
                return QStringLiteral("Editar...");
            // This column has no field behind it, so the call must not reach the base class.
            return {};
        }
        return QIdentityProxyModel::data(index, role);
    }
    // The dataset field shown in a column; "EDITAR" for the added one.
    QString nomeCampo(int aColumn) const
    {
        // The added column sits right after the last source column: with 9 source columns, index 9
        // is "EDITAR".
        if (aColumn == QIdentityProxyModel::columnCount(QModelIndex()))
            return QStringLiteral("EDITAR");
        const auto *src = qobject_cast<const TDataSetModel *>(sourceModel());
        // With no source, or no data set in it, the result is an empty name, which matches none of
        // the special columns in data().
        const int f = src && src->dataSet() ? src->fieldIndex(aColumn) : -1;
        return f >= 0 ? src->dataSet()->field(f).fieldName() : QString();
    }
    // One more column, for the edit button.
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : QIdentityProxyModel::columnCount(parent) + 1;
    }
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        // The base class builds indexes from source indexes and has none for the extra column, so
        // this one is created here, after the same range checks on the row.
        if (!parent.isValid() && column == QIdentityProxyModel::columnCount(parent) && row >= 0 && row < rowCount(parent))
            return createIndex(row, column);
        return QIdentityProxyModel::index(row, column, parent);
    }
    QModelIndex mapToSource(const QModelIndex &proxy) const override
    {
        // An invalid index tells callers that the extra column has no source cell. The comparison
        // has to use the base class's count, as the overridden one already includes the extra
        // column.
        if (proxy.isValid() && proxy.column() >= QIdentityProxyModel::columnCount(QModelIndex()))
            return {};
        return QIdentityProxyModel::mapToSource(proxy);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    // The base version goes through the source model and would fail when starting from the extra
    // column, which maps to nothing. Building the index directly works from any column.
    QModelIndex sibling(int row, int column, const QModelIndex &) const override { return index(row, column, {}); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == QIdentityProxyModel::columnCount(QModelIndex())) {
            // Lets the extra column be identified by field name as the real ones are, matching the
            // "EDITAR" grid column added by the frame.
            if (role == kit::FieldNameRole)
                return QStringLiteral("EDITAR");
            return {};
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Answered here for all columns, since the extra one has no source flags to ask for. Cells
        // are never editable in place.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
};

TznButton *botaoFiltro(QWidget *parent, const QString &aTexto, const char *aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(QString::fromLatin1(aNome));
    // Clicking a filter does not take the keyboard focus away from the search box or the grid.
    bt->setFocusPolicy(Qt::NoFocus);
    bt->Style()->SetColor(Qt::white);
    bt->Style()->SetBorderColor(QColor(200, 200, 200));
    bt->HotStyle()->SetColor(QColor(229, 241, 251));
    bt->HotStyle()->SetBorderColor(QColor(150, 190, 220));
    bt->DownStyle()->SetColor(QColor(204, 228, 247));
    bt->DownStyle()->SetBorderColor(QColor(100, 160, 210));
    bt->setFixedHeight(26);
    bt->setMinimumWidth(bt->fontMetrics().horizontalAdvance(aTexto) + 24);
    return bt;
}

QLabel *rotulo(QWidget *parent, const QString &aTexto, const char *aNome = nullptr)
{
    auto *l = new QLabel(aTexto, parent);
    if (aNome)
        l->setObjectName(QString::fromLatin1(aNome));
    return l;
}

} // namespace

// Caption of a group row, reached through ModeloPesquisa::data. An unknown kind gives an empty
// caption.
QString TResPesquisaFrame::TituloGrupo(int aTipoRec)
{
    switch (aTipoRec) {
    case fpLancamentos: return QStringLiteral("Lançamentos");
    case fpCPagar: return QStringLiteral("Conta a Pagar");
    case fpCReceber: return QStringLiteral("Conta a Receber");
    case fpClientes: return QStringLiteral("Clientes");
    case fpFornecedores: return QStringLiteral("Fornecedores");
    case fpColaboradores: return QStringLiteral("Colaboradores");
    default: return QString();
    }
}

TResPesquisaFrame::TResPesquisaFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("ResPesquisaFrame"));
    SetTitle(QStringLiteral("Pesquisa"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // The top strip: what to search, the hint, the activity indicator and the close button.
    auto *pnTopo = new QWidget(this);
    pnTopo->setObjectName(QStringLiteral("pnTopo"));
    pnTopo->setFixedHeight(92);
    auto *topo = new QGridLayout(pnTopo);
    topo->setContentsMargins(16, 10, 10, 6);
    auto *lbProcurar = rotulo(pnTopo, QStringLiteral("Procurar por"), "lbProcurar");
    QFont grande = lbProcurar->font();
    grande.setPointSize(grande.pointSize() + 3);
    lbProcurar->setFont(grande);
    edtPesquisa = new QLineEdit(pnTopo);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(100);
    edtPesquisa->setMinimumWidth(320);
    edtPesquisa->setFont(grande);
    // eventFilter catches Enter to start the search and the arrival of focus to show the hint.
    edtPesquisa->installEventFilter(this);
    lbProcurar->setBuddy(edtPesquisa);
    btPesquisar = new TznButton(QStringLiteral("Pesquisar"), pnTopo);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btPesquisar->setToolTip(QStringLiteral("Pesquisar"));
    btPesquisar->setFixedWidth(40);
    btPesquisar->SetCaptionVisible(false);
    btPesquisar->setFocusPolicy(Qt::NoFocus);
    btPesquisar->Style()->SetGlyph(QIcon::fromTheme(QStringLiteral("edit-find")).pixmap(16, 16));
    lbDica = rotulo(pnTopo, QStringLiteral("Informe o que pesquisar, como Nome, Valor, Número..."), "lbDica");
    lbDica->setStyleSheet(QStringLiteral("color: rgb(120,120,120);"));
    lbDica->hide();
    btFechar = new TznButton(QStringLiteral("X"), pnTopo);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setToolTip(QStringLiteral("Fechar a Pesquisa"));
    btFechar->setFixedSize(32, 32);
    btFechar->setFocusPolicy(Qt::NoFocus);
    aiProgresso = new QProgressBar(pnTopo);
    aiProgresso->setObjectName(QStringLiteral("aiProgresso"));
    // Equal minimum and maximum put QProgressBar in its busy mode, as the length of a search is
    // not known.
    aiProgresso->setRange(0, 0);
    aiProgresso->setTextVisible(false);
    aiProgresso->setFixedSize(120, 6);
    aiProgresso->hide();
    auto *caixa = new QHBoxLayout;
    caixa->setSpacing(0);
    caixa->addWidget(edtPesquisa, 1);
    caixa->addWidget(btPesquisar);
    topo->addWidget(lbProcurar, 0, 0);
    topo->addLayout(caixa, 0, 1);
    topo->addWidget(aiProgresso, 0, 2, Qt::AlignVCenter);
    topo->addWidget(btFechar, 0, 4, Qt::AlignTop | Qt::AlignRight);
    topo->addWidget(lbDica, 1, 1);
    // The empty column 3 takes the spare width and so pushes the close button to the right edge.
    topo->setColumnStretch(3, 1);
    lay->addWidget(pnTopo);

    // Two pages: a message when the text is too short, and the results. Pesquisar switches between
    // them.
    pgcPesquisa = new QStackedWidget(this);
    pgcPesquisa->setObjectName(QStringLiteral("pgcPesquisa"));

    tabMensagem = new QWidget(pgcPesquisa);
    tabMensagem->setObjectName(QStringLiteral("tabMensagem"));
    auto *lm = new QVBoxLayout(tabMensagem);
    lm->setContentsMargins(16, 16, 16, 16);
    lbMensagem = rotulo(tabMensagem, MsgTextoCurto, "lbMensagem");
    lbMensagem->setWordWrap(true);
    lm->addWidget(lbMensagem);
    lm->addStretch();
    pgcPesquisa->addWidget(tabMensagem);

    tabResultados = new QWidget(pgcPesquisa);
    tabResultados->setObjectName(QStringLiteral("tabResultados"));
    auto *lr = new QVBoxLayout(tabResultados);
    lr->setContentsMargins(10, 0, 10, 10);
    lr->setSpacing(6);
    auto *faixa = new QHBoxLayout;
    lbResultado = rotulo(tabResultados, QString(), "lbResultado");
    QFont negrito = lbResultado->font();
    negrito.setBold(true);
    lbResultado->setFont(negrito);
    faixa->addWidget(lbResultado);
    faixa->addStretch();
    btTodos = botaoFiltro(tabResultados, QStringLiteral("Todos"), "btTodos");
    btLancamentos = botaoFiltro(tabResultados, QStringLiteral("Lançamentos"), "btLancamentos");
    btCPagar = botaoFiltro(tabResultados, QStringLiteral("Contas a Pagar"), "btCPagar");
    btCReceber = botaoFiltro(tabResultados, QStringLiteral("Contas a Receber"), "btCReceber");
    btFavorecidos = botaoFiltro(tabResultados, TermoFavorecidos, "btFavorecidos");
    for (TznButton *bt : {btTodos, btLancamentos, btCPagar, btCReceber, btFavorecidos}) {
        faixa->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, bt] { btFiltroClick(bt); });
    }
    lr->addLayout(faixa);

    // The calculator panel, shown when the text was an expression.
    pnCalculadora = new QWidget(tabResultados);
    pnCalculadora->setObjectName(QStringLiteral("pnCalculadora"));
    pnCalculadora->setAutoFillBackground(true);
    QPalette pc = pnCalculadora->palette();
    pc.setColor(QPalette::Window, QColor(255, 250, 225));
    pnCalculadora->setPalette(pc);
    auto *calc = new QGridLayout(pnCalculadora);
    calc->setContentsMargins(10, 6, 6, 6);
    calc->addWidget(rotulo(pnCalculadora, QStringLiteral("Resultado do cálculo:")), 0, 0);
    lbCalculo = rotulo(pnCalculadora, QString(), "lbCalculo");
    QFont calcFonte = lbCalculo->font();
    calcFonte.setPointSize(calcFonte.pointSize() + 4);
    calcFonte.setBold(true);
    lbCalculo->setFont(calcFonte);
    // Lets the user select the result with the mouse and copy it.
    lbCalculo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    calc->addWidget(lbCalculo, 1, 0);
    auto *funcoes = new QVBoxLayout;
    funcoes->setSpacing(0);
    funcoes->addWidget(rotulo(pnCalculadora, QStringLiteral("Outras funções disponíveis")));
    funcoes->addWidget(rotulo(pnCalculadora, QStringLiteral("sqr() = O quadrado de um número ")));
    funcoes->addWidget(rotulo(pnCalculadora, QStringLiteral("sqrt() = Raíz quadrada de um número")));
    funcoes->addWidget(rotulo(pnCalculadora, QStringLiteral("round() = Arredonda o número")));
    calc->addLayout(funcoes, 0, 1, 2, 1);
    btFecharCalc = new TznButton(QStringLiteral("X"), pnCalculadora);
    btFecharCalc->setObjectName(QStringLiteral("btFecharCalc"));
    btFecharCalc->setToolTip(QStringLiteral("Fechar resultado"));
    btFecharCalc->setFixedSize(24, 24);
    btFecharCalc->setFocusPolicy(Qt::NoFocus);
    calc->addWidget(btFecharCalc, 0, 2, Qt::AlignTop | Qt::AlignRight);
    calc->setColumnStretch(1, 1);
    pnCalculadora->hide();
    lr->addWidget(pnCalculadora);

    tbvPesquisa = new kit::GridView(tabResultados);
    tbvPesquisa->setObjectName(QStringLiteral("tbvPesquisa"));
    FModelo = new ModeloPesquisa(this);
    // Without PesquisaData the model gets no source and the grid has no rows; the other methods
    // that use the data test the pointer again.
    if (PesquisaData)
        FModelo->setSourceModel(PesquisaData->dsPesquisa);
    tbvPesquisa->BeginUpdate();
    // The column exists only to group the rows: it is hidden and kept out of the column chooser,
    // so that the user cannot bring it back as a normal column.
    kit::GridColumn *grupo = tbvPesquisa->AddColumn(QStringLiteral("TIPO_REC"));
    grupo->SetCaption(QString());  // the group rows show the kind's caption alone
    grupo->SetGroupIndex(0);
    grupo->SetVisible(false);
    grupo->SetVisibleForCustomization(false);
    kit::GridColumn *tipo = tbvPesquisa->AddColumn(QStringLiteral("TIPO"));
    tipo->SetCaption(QString());
    tipo->SetWidth(28);
    tipo->SetFiltering(false);
    tbvPesquisa->AddColumn(QStringLiteral("CONTA_NOME"), QStringLiteral("Conta"))->SetWidth(140);
    tbvPesquisa->AddColumn(QStringLiteral("FavorecidoText"), QStringLiteral("Favorecido/Nome"))->SetWidth(180);
    tbvPesquisa->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))->SetWidth(220);
    tbvPesquisa->AddColumn(QStringLiteral("NUMERODOC"), QStringLiteral("Núm./Núm. Doc."))->SetWidth(90);
    tbvPesquisa->AddColumn(QStringLiteral("PlanContaStr"), TermoCategoria)->SetWidth(180);
    tbvPesquisa->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"))->SetWidth(80);
    kit::GridColumn *valor = tbvPesquisa->AddColumn(QStringLiteral("ValorCalc"), QStringLiteral("Valor"));
    valor->SetWidth(100);
    valor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kit::GridColumn *editar = tbvPesquisa->AddColumn(QStringLiteral("EDITAR"));
    editar->SetCaption(QString());
    editar->SetWidth(54);
    editar->SetFiltering(false);
    editar->SetVisibleForCustomization(false);
    tbvPesquisa->SetModel(FModelo);
    tbvPesquisa->SetContentStyleHandler([](int aSourceRow, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        kit::CellStyle s;
        TDataSet *ds = PesquisaData ? PesquisaData->qrPesquisa : nullptr;
        // valueAt may only be asked for a loaded row of an open query. In the other cases the cell
        // keeps its normal style.
        if (!ds || !ds->active() || aSourceRow < 0 || aSourceRow >= ds->loadedRecordCount())
            return std::nullopt;
        const QVariant tipoRec = ds->valueAt(aSourceRow, ds->fieldByName(QStringLiteral("TIPO_REC")).index());
        const QVariant status = ds->valueAt(aSourceRow, ds->fieldByName(QStringLiteral("STATUS")).index());
        // Status 2 greys a row only when it is a transaction; the same number on another kind has
        // no effect here.
        if (tipoRec.toInt() == fpLancamentos && status.toInt() == 2) {
            s.textColor = CorCancelado;
            return s;
        }
        return std::nullopt;
    });
    tbvPesquisa->EndUpdate();
    QTreeView *tree = tbvPesquisa->Tree();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setAlternatingRowColors(true);
    tree->setWordWrap(true);
    // A double click opens the editor, so it must not also fold or unfold a branch.
    tree->setExpandsOnDoubleClick(false);
    QPalette tp = tree->palette();
    tp.setColor(QPalette::Base, Qt::white);
    tp.setColor(QPalette::AlternateBase, CorAlternada);
    tree->setPalette(tp);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    lr->addWidget(tbvPesquisa, 1);
    // A child of the viewport outside any layout, so it floats over the empty grid. atualizarVazio
    // therefore has to place it by hand, and mouse events are made to pass through it.
    lbSemResultados = new QLabel(TextoSemResultados, tree->viewport());
    lbSemResultados->setObjectName(QStringLiteral("lbSemResultados"));
    lbSemResultados->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbSemResultados->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    lbSemResultados->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A resize of the viewport must stretch the floating label again; eventFilter does that.
    tree->viewport()->installEventFilter(this);
    pgcPesquisa->addWidget(tabResultados);
    lay->addWidget(pgcPesquisa, 1);

    pmnResultado = new QMenu(this);
    pmnResultado->setObjectName(QStringLiteral("pmnResultado"));
    actEditar = pmnResultado->addAction(QStringLiteral("Editar..."));
    actEditar->setObjectName(QStringLiteral("actEditar"));

    kit::Ligar(btPesquisar, &QAbstractButton::clicked, this, [this] { Pesquisar(); });
    kit::Ligar(btFechar, &QAbstractButton::clicked, this, [this] { CloseFrame(); });
    kit::Ligar(btFecharCalc, &QAbstractButton::clicked, this, [this] { pnCalculadora->hide(); });
    kit::Ligar(actEditar, &QAction::triggered, this, [this] { EditarResultado(); });
    kit::Ligar(tbvPesquisa, &kit::GridView::RecordDoubleClicked, this, [this] { EditarResultado(); });
    kit::Ligar(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &p) {
        atualizarAcoes();
        // A group row or an empty grid gives a negative record index, and no menu opens there.
        if (tbvPesquisa->FocusedRecordIndex() >= 0)
            pmnResultado->popup(tree->viewport()->mapToGlobal(p));
    });
    kit::Ligar(tree, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        kit::GridColumn *c = tbvPesquisa->ColumnAtPosition(i.column());
        // A single click in the edit column opens the editor. Group rows are excluded because they
        // report column positions too but have no record. The press has already moved the focus,
        // so EditarResultado finds the clicked row.
        if (c && c->FieldName() == u"EDITAR" && !i.data(kit::GridGroupModel::IsGroupRole).toBool())
            EditarResultado();
    });
    kit::Ligar(tbvPesquisa, &kit::GridView::FocusedRecordChanged, this, [this, tree](int aRecord) {
        // The focus skips an expanded group row to the first row under it, once the event
        // that moved it (a click on the group's header, a key) is over.
        if (aRecord < 0) {
            // The tree is the timer's context, so the call is dropped if the tree is destroyed
            // first. The current index is read inside the lambda, as it may have moved again by
            // then.
            QTimer::singleShot(0, tree, [tree] {
                const QModelIndex atual = tree->currentIndex().siblingAtColumn(0);
                if (atual.isValid() && atual.data(kit::GridGroupModel::IsGroupRole).toBool() && tree->isExpanded(atual)
                    && tree->model()->rowCount(atual) > 0)
                    tree->setCurrentIndex(tree->model()->index(0, tree->currentIndex().column(), atual));
            });
        }
        // The edit button follows the focused row; a repaint shows it (a data change would
        // lay the groups out again under the user's click).
        static_cast<ModeloPesquisa *>(FModelo)->LinhaFocada = aRecord;
        tree->viewport()->update();
        atualizarAcoes();
    });
    kit::Ligar(FModelo, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the old row number could point to an unrelated record, so no row keeps the
        // edit button until the focus moves again.
        static_cast<ModeloPesquisa *>(FModelo)->LinhaFocada = -1;
        atualizarVazio();
    });
    kit::Ligar(FModelo, &QAbstractItemModel::rowsInserted, this, [this] { atualizarVazio(); });
    kit::Ligar(FModelo, &QAbstractItemModel::rowsRemoved, this, [this] { atualizarVazio(); });

    // Matches the state Pesquisar sets at each search: all kinds shown and btTodos down.
    FCurrBtFiltro = btTodos;
    btTodos->SetDown(true);
    pgcPesquisa->setCurrentWidget(tabResultados);
    atualizarVazio();
    atualizarAcoes();
}

TResPesquisaFrame::~TResPesquisaFrame()
{
    // The query belongs to PesquisaData and outlives the frame, so it is closed here to release
    // the results. The test covers the case where the data object is already gone.
    if (PesquisaData)
        PesquisaData->qrPesquisa->close();
}

void TResPesquisaFrame::Open()
{
    TModelFrame::Open();
    // The screen is built once but opened many times, so the captions made from TermoFavorecidos
    // and TermoCategoria are set again at each opening.
    btFavorecidos->setText(TermoFavorecidos);
    if (PesquisaData) {
        // Drops the last visit's kind filter and rows, so the screen opens empty.
        PesquisaData->qrPesquisa->setFiltered(false);
        PesquisaData->qrPesquisa->close();
    }
    if (kit::GridColumn *c = tbvPesquisa->ColumnByFieldName(QStringLiteral("PlanContaStr")))
        c->SetCaption(TermoCategoria);
}

void TResPesquisaFrame::CloseFrame()
{
    aiProgresso->hide();
    // An optional callback, run before the base class clears the flags, so it still sees Active()
    // as true. It must not delete the frame, because the base call after it still uses it.
    if (OnCloseFrame)
        OnCloseFrame();
    TModelFrame::CloseFrame();
}

void TResPesquisaFrame::ExecPesquisa(const QString &aValue)
{
    // The box holds 100 characters and QLineEdit cuts longer text, so Pesquisar, which reads the
    // box, searches for the shortened value.
    edtPesquisa->setText(aValue);
    Pesquisar();
}

void TResPesquisaFrame::focarEdicao()
{
    edtPesquisa->setFocus(Qt::OtherFocusReason);
    // Puts the cursor after the last character without selecting, so that typing extends the
    // search text instead of replacing it.
    edtPesquisa->end(false);
}

// Reads the text from the box, evaluates it if it is an expression, resets the kind filter and
// loads the results. The order matters: the calculator decides which text is searched for, and the
// old filter must be off before new rows come in.
void TResPesquisaFrame::Pesquisar()
{
    // Counted without outer spaces, so "a " is too short. This return comes before the busy bar is
    // shown and the cleanup object exists, so it has to set the focus itself.
    if (edtPesquisa->text().trimmed().size() < 2) {
        lbMensagem->setText(MsgTextoCurto);
        pgcPesquisa->setCurrentWidget(tabMensagem);
        focarEdicao();
        return;
    }
    pnCalculadora->hide();
    aiProgresso->show();
    lbDica->hide();
    // Gives the busy bar a chance to paint before the search blocks the thread. User input is held
    // back, or a second Enter could start another search inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    struct Fim
    {
        TResPesquisaFrame *f;
        // Runs on every way out below, the early return and an exception from the query included,
        // so the busy bar cannot stay on the screen.
        ~Fim()
        {
            f->aiProgresso->hide();
            f->lbDica->show();
            f->focarEdicao();
        }
    } fim{this};
    CursorOcupado cursor;

    QString texto = edtPesquisa->text();
    try {
        // On success texto becomes the result: typing "100+50" searches for the amount 150, not
        // for the expression. An exception only cancels the calculation; the typed text is taken
        // again and the search goes on.
        Calcular(texto);
    } catch (const std::exception &) {
        texto = edtPesquisa->text();
    }
    lbResultado->setText(QStringLiteral("Resultado da pesquisa por \"%1\":").arg(texto));
    if (FCurrBtFiltro)
        FCurrBtFiltro->SetDown(false);
    FCurrBtFiltro = btTodos;
    btTodos->SetDown(true);
    if (!PesquisaData)
        return;
    // A filter left on by btFiltroClick would go on hiding kinds in the new results, although
    // btTodos is now the pressed button.
    PesquisaData->qrPesquisa->setFiltered(false);
    // All kinds are fetched whatever button was pressed before, so that the filter buttons can
    // later work on the loaded rows without a new query.
    PesquisaData->DoPesquisa(texto, filtroDe(btTodos));
    tbvPesquisa->FullExpand();
    pgcPesquisa->setCurrentWidget(tabResultados);
    atualizarVazio();
}

// Returns true, shows the panel and replaces aTexto only if the text was a real calculation; in
// the other cases aTexto is left as it was.
bool TResPesquisaFrame::Calcular(QString &aTexto)
{
    const QString limpo = aTexto.trimmed();
    if (limpo.size() < 2)
        return false;
    // "150,00" is an amount and "05/03/2024" a date, never a division.
    if (limpo.contains(u',') || BrFormat::parseDate(limpo).isValid())
        return false;
    const std::optional<QString> valor = ParseExpr(RemoverAcentos(aTexto));
    // A result equal to the text means there was nothing to calculate: a plain number evaluates to
    // itself and should not open the calculator panel.
    if (!valor || *valor == u"NAN" || *valor == limpo)
        return false;
    // Must come before aTexto is overwritten, as the label shows both sides, such as "100+50=150".
    lbCalculo->setText(aTexto + QStringLiteral("=") + *valor);
    pnCalculadora->show();
    aTexto = *valor;
    return true;
}

// Translates a button into the set of kinds it lets through. The people button stands for three
// kinds; btTodos, a null pointer or an unknown button gives all kinds.
TFiltroPesquisa TResPesquisaFrame::filtroDe(const TznButton *aButton) const
{
    if (aButton == btLancamentos)
        return {fpLancamentos};
    if (aButton == btCPagar)
        return {fpCPagar};
    if (aButton == btCReceber)
        return {fpCReceber};
    if (aButton == btFavorecidos)
        return {fpClientes, fpFornecedores, fpColaboradores};
    return TFiltroPesquisa::Todos();
}

void TResPesquisaFrame::btFiltroClick(TznButton *aButton)
{
    if (FCurrBtFiltro)
        FCurrBtFiltro->SetDown(false);
    FCurrBtFiltro = aButton;
    aButton->SetDown(true);
    if (!PesquisaData)
        return;
    TDataSet *ds = PesquisaData->qrPesquisa;
    const TFiltroPesquisa filtro = filtroDe(aButton);
    // The filter set is captured by value because the data set keeps calling this function after
    // the method has returned. Rows are only hidden, so going back to btTodos needs no new search.
    ds->setFilter([filtro](TDataSet &d) { return filtro.Contem(d.fieldByName(QStringLiteral("TIPO_REC")).asInteger()); });
    ds->setFiltered(true);
    tbvPesquisa->FullExpand();
    // The chosen kind may have no rows even though the search found some, so the empty notice is
    // worked out again.
    atualizarVazio();
}

void TResPesquisaFrame::EditarResultado()
{
    const int registro = tbvPesquisa->FocusedRecordIndex();
    // Negative on a group row or with nothing focused. The double click and the menu action come
    // here without checking it themselves.
    if (registro < 0 || !PesquisaData)
        return;
    const int tipoRec = tbvPesquisa->Value(registro, QStringLiteral("TIPO_REC")).toInt();
    // The number identifies a record only together with TIPO_REC, which decides whose editor
    // receives it.
    const int id = tbvPesquisa->Value(registro, QStringLiteral("ID")).toInt();
    switch (tipoRec) {
    case fpLancamentos:
        if (LancamentoData)
            LancamentoData->EditarLancamento(id, false);
        break;
    case fpCPagar:
    case fpCReceber:
        // Both kinds of scheduled account share one editor, which is given the row's date along
        // with the id.
        if (ProgramacaoData)
            ProgramacaoData->EditarProgramacao(id, tbvPesquisa->Value(registro, QStringLiteral("DATA")).toDate(), false,
                                               true);
        break;
    // Clients, suppliers and collaborators share one editor, so every kind not named above is
    // treated as one of them.
    default:
        if (ClienteData)
            ClienteData->EditarCliente(id);
        break;
    }
}

void TResPesquisaFrame::atualizarAcoes()
{
    actEditar->setEnabled(tbvPesquisa->FocusedRecordIndex() >= 0);
}

void TResPesquisaFrame::atualizarVazio()
{
    // Called after each change of rows, filter or size. The label is laid out only while it is
    // visible: full viewport width, 12 pixels from the top.
    const bool vazio = tbvPesquisa->RecordCount() == 0;
    lbSemResultados->setVisible(vazio);
    if (vazio) {
        const QWidget *vp = tbvPesquisa->Tree()->viewport();
        lbSemResultados->setGeometry(0, 12, vp->width(), lbSemResultados->sizeHint().height());
    }
}

bool TResPesquisaFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The search box has to be tested first: its filter is installed before tbvPesquisa is
    // created, and the other branch dereferences that pointer.
    if (watched == edtPesquisa) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Qt does not support exceptions leaving an event handler, so a failing search is
                // caught by the guard. Returning true then consumes the key, and the line edit and
                // its parents do not act on Enter as well.
                kit::Protegido([this] { Pesquisar(); });
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            lbDica->show();
        }
    } else if (watched == tbvPesquisa->Tree()->viewport() && event->type() == QEvent::Resize) {
        atualizarVazio();
    }
    return TModelFrame::eventFilter(watched, event);
}
