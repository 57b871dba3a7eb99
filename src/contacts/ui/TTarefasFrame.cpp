/*
 * Builds a side panel with a toolbar, a notice and a two-column grid over the task list held by
 * the TarefasData module. A click goes through executar(), which runs the handler with errors
 * caught and then refreshes the buttons. The handlers read the id of the focused row and leave the
 * database work to TarefasData. Signals of the list dataset refresh the buttons as well. Open()
 * loads the list and CloseFrame() closes it, so the panel holds rows just between the two. The
 * module may be null, and then the list stays empty and the task actions do nothing.
 */
#include "contacts/ui/TTarefasFrame.h"

#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TTarefasData.h"
#include "data/Abort.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor CorPainel(238, 238, 238);
const QColor CorAviso(255, 244, 200);
const QColor CorAtrasada(Qt::red);
const QColor CorConcluida(Qt::gray);

// A small picture of each status, drawn once.
QIcon IconeStatus(int aStatus)
{
    // Lives as long as the program and holds one icon for each status number asked for, unknown
    // numbers included. It has no lock, so it belongs to the GUI thread, as does QPixmap.
    static QHash<int, QIcon> cache;
    auto it = cache.find(aStatus);
    if (it != cache.end())
        return *it;
    // The pixmap has 32 by 32 real pixels, but with the ratio set the painter still works in 16 by
    // 16 units. The coordinates below are in those units and stay sharp on dense screens.
    const qreal dpr = 2.0;
    QPixmap pm(int(16 * dpr), int(16 * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Indexed by the status number, so the order must follow the constants and a new status needs
    // its colour here. The range test below keeps other numbers out of the array and gives them
    // light grey.
    const QColor cores[] = {QColor(36, 117, 155), QColor(230, 140, 20), QColor(46, 160, 67), QColor(90, 90, 170),
                            QColor(150, 150, 150)};
    p.setPen(Qt::NoPen);
    p.setBrush(aStatus >= stNova && aStatus <= stRecusada ? cores[aStatus] : QColor(200, 200, 200));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tick and the cross are strokes of the white pen set above, while the dot and the
    // triangle drop the pen and fill with white. An accepted task shares the tick of a done one
    // and differs by the colour of its disc. An unknown number stays a plain disc.
    switch (aStatus) {
    case stNova:
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    case stEmAndamento:
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(11.5, 8), QPointF(6, 11.5)}));
        break;
    case stConcluida:
    case stAceita:
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        break;
    case stRecusada:
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    default:
        break;
    }
    p.end();
    return *cache.insert(aStatus, QIcon(pm));
}

// The list with the status shown as its picture, its list caption as the picture's hint:
// the panel is too narrow for "Em andamento" beside the description.
class TarefasModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Changes the STATUS column alone. The column is found by field name at each call, so its
    // position in the model does not matter.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !dataSet() || index.column() != columnOf(QStringLiteral("STATUS")))
            return TDataSetModel::data(index, role);
        // The raw status number, which the branches below turn into a picture or a caption. The
        // display text is empty so that the picture stands by itself, while EditRole still hands
        // out the number. A row without a value gets neither picture nor hint.
        const QVariant v = TDataSetModel::data(index, Qt::EditRole);
        switch (role) {
        case Qt::DisplayRole: return {};
        case Qt::EditRole: return v;
        case Qt::DecorationRole: return v.isValid() ? QVariant(IconeStatus(v.toInt())) : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return v.isValid() ? QVariant(StatusTarefaLista(v.toInt())) : QVariant();
        default: return TDataSetModel::data(index, role);
        }
    }
};

// The width is worked out once from the caption, so a caption changed later needs a new width: a
// text of 50 pixels gives a button of 68. Without focus of its own, a clicked button leaves the
// keyboard in the list.
TznButton *botao(QWidget *parent, const QString &aTexto, const QString &aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(aNome);
    bt->setFocusPolicy(Qt::NoFocus);
    // Fill and border match the panel, so the button looks flat until the pointer is over it or it
    // is down.
    bt->Style()->SetColor(CorPainel);
    bt->Style()->SetBorderColor(CorPainel);
    bt->HotStyle()->SetColor(QColor(229, 241, 251));
    bt->HotStyle()->SetBorderColor(QColor(150, 190, 220));
    bt->DownStyle()->SetColor(QColor(204, 228, 247));
    bt->DownStyle()->SetBorderColor(QColor(150, 190, 220));
    bt->setFixedHeight(26);
    bt->setFixedWidth(bt->fontMetrics().horizontalAdvance(aTexto) + 18);
    return bt;
}

// Reads a field of a given row without moving the dataset's current row, which painting must not
// disturb. A field that is not there gives an invalid value, which later reads as 0 or as an
// invalid date.
QVariant valorEm(const TDataSet &ds, int aRow, const char *aNome)
{
    const TField *f = ds.findField(QString::fromLatin1(aNome));
    return f ? ds.valueAt(aRow, f->index()) : QVariant();
}

} // namespace

TTarefasFrame::TTarefasFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    SetTitle(QStringLiteral("Tarefas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A child widget paints its palette's window colour only with this on; without it the grey set
    // below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorPainel);
    setPalette(pal);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);

    lbTitulo = new QLabel(Title(), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont ft = lbTitulo->font();
    ft.setPointSize(12);
    ft.setBold(true);
    lbTitulo->setFont(ft);
    lay->addWidget(lbTitulo);

    pnAviso = new QWidget(this);
    pnAviso->setObjectName(QStringLiteral("pnAviso"));
    pnAviso->setAutoFillBackground(true);
    QPalette pa = pnAviso->palette();
    pa.setColor(QPalette::Window, CorAviso);
    pnAviso->setPalette(pa);
    auto *la = new QHBoxLayout(pnAviso);
    la->setContentsMargins(6, 4, 6, 4);
    lbAviso = new QLabel(QStringLiteral("Você tem novas tarefas. "), pnAviso);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setWordWrap(true);
    la->addWidget(lbAviso);
    // Stays hidden until atualizarAviso() finds open tasks, first at Open().
    pnAviso->hide();
    lay->addWidget(pnAviso);

    btNovo = botao(this, QStringLiteral("Novo"), QStringLiteral("btNovo"));
    btEditar = botao(this, QStringLiteral("Editar"), QStringLiteral("btEditar"));
    btApagar = botao(this, QStringLiteral("Apagar"), QStringLiteral("btApagar"));
    btExibirConcluidos = botao(this, QStringLiteral("Exibir Concluídos"), QStringLiteral("btExibirConcluidos"));
    auto *barra = new QHBoxLayout;
    barra->setSpacing(2);
    barra->addWidget(btNovo);
    barra->addWidget(btEditar);
    barra->addWidget(btApagar);
    barra->addStretch();
    lay->addLayout(barra);
    auto *barra2 = new QHBoxLayout;
    barra2->addStretch();
    barra2->addWidget(btExibirConcluidos);
    lay->addLayout(barra2);

    tbvTarefas = new kit::GridView(this);
    tbvTarefas->setObjectName(QStringLiteral("tbvTarefas"));
    QTreeView *tree = tbvTarefas->Tree();
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    // A double click opens the editor, through RecordDoubleClicked below, so the tree must not use
    // it to expand a row.
    tree->setExpandsOnDoubleClick(false);
    tree->setIndentation(0);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FModel = new TarefasModel(TarefasData ? TarefasData->qrListTarefas : nullptr, this);
    tbvTarefas->BeginUpdate();
    kit::GridColumn *cStatus = tbvTarefas->AddColumn(QStringLiteral("STATUS"), QStringLiteral("Situação"));
    cStatus->SetWidth(24);
    cStatus->SetFiltering(false);
    tbvTarefas->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Tarefa"))->SetWidth(200);
    // The due date goes to the preview instead of a column, which leaves the narrow width to the
    // description.
    tbvTarefas->SetPreviewField(QStringLiteral("PREVISAO"));
    tbvTarefas->SetPreviewVisible(true);
    tbvTarefas->SetPreviewColor(QColor(120, 120, 120));
    tbvTarefas->SetModel(FModel);
    tbvTarefas->EndUpdate();
    // The description takes what the status leaves.
    auto esticar = [this] {
        QHeaderView *h = tbvTarefas->Tree()->header();
        if (h->count() > 1)
            h->setSectionResizeMode(h->count() - 1, QHeaderView::Stretch);
    };
    // The stretch is applied again after each layout change, and once right below for the layout
    // that already exists. With fewer than two sections it does nothing, so the status column is
    // not stretched by itself.
    kit::Ligar(tbvTarefas, &kit::GridView::LayoutChanged, this, esticar);
    esticar();
    tbvTarefas->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        if (!TarefasData)
            return std::nullopt;
        const TDataSet &ds = *TarefasData->qrListTarefas;
        const int status = valorEm(ds, row, "STATUS").toInt();
        const QDate previsao = valorEm(ds, row, "PREVISAO").toDate();
        kit::CellStyle st;
        QFont f = tbvTarefas->font();
        // Tested first, so a late new task turns red instead of taking the highlight colour. A
        // task due today is not late yet. One in progress and due yesterday is red, while a new
        // one due today is highlighted in semi-bold. Done and refused tasks are not marked late,
        // and neither is a task without a due date.
        if (previsao.isValid() && previsao < QDate::currentDate()
            && (status == stNova || status == stEmAndamento || status == stAceita)) {
            st.textColor = CorAtrasada;
        } else if (status == stNova) {
            st.textColor = palette().color(QPalette::Highlight);
            f.setWeight(QFont::DemiBold);
            st.font = f;
            return st;
        } else if (status == stConcluida) {
            st.textColor = CorConcluida;
            f.setStrikeOut(true);
            st.font = f;
            return st;
        } else if (status == stRecusada) {
            st.textColor = palette().color(QPalette::Dark);
        } else {
            // A task in progress or accepted and still within its date keeps the grid's normal
            // look.
            return std::nullopt;
        }
        return st;
    });
    lay->addWidget(tbvTarefas, 1);

    kit::Ligar(btNovo, &QAbstractButton::clicked, this, [this] { executar([this] { btNovoClick(); }); });
    kit::Ligar(btEditar, &QAbstractButton::clicked, this, [this] { executar([this] { btEditarClick(); }); });
    kit::Ligar(btApagar, &QAbstractButton::clicked, this, [this] { executar([this] { btApagarClick(); }); });
    kit::Ligar(btExibirConcluidos, &QAbstractButton::clicked, this,
            [this] { executar([this] { btExibirConcluidosClick(); }); });
    // The double click follows the state of the edit button, so it does nothing when no task is
    // focused.
    kit::Ligar(tbvTarefas, &kit::GridView::RecordDoubleClicked, this, [this] {
        if (btEditar->isEnabled())
            executar([this] { btEditarClick(); });
    });
    // Loading, moving, inserting and removing can each change whether there is a focused task, so
    // the four signals all lead to the same refresh.
    if (TarefasData) {
        TDataSet *lista = TarefasData->qrListTarefas;
        kit::Ligar(lista, &TDataSet::resetDone, this, [this] { atualizarBotoes(); });
        kit::Ligar(lista, &TDataSet::currentRowChanged, this, [this] { atualizarBotoes(); });
        kit::Ligar(lista, &TDataSet::rowInserted, this, [this] { atualizarBotoes(); });
        kit::Ligar(lista, &TDataSet::rowRemoved, this, [this] { atualizarBotoes(); });
    }
    atualizarBotoes();
}

TTarefasFrame::~TTarefasFrame() = default;

void TTarefasFrame::Open()
{
    TModelFrame::Open();
    atualizarAviso();
    // Raised to match the false passed below: the panel opens without the done tasks, even if they
    // were on display when it was closed.
    btExibirConcluidos->SetDown(false);
    if (TarefasData)
        TarefasData->AbrirListaTarefas(false);
    atualizarBotoes();
}

void TTarefasFrame::CloseFrame()
{
    TModelFrame::CloseFrame();
    if (TarefasData) {
        // With the list closed, TarefaFocada() answers -1 and the edit and delete buttons go off
        // at the next refresh.
        TarefasData->qrTarefas->close();
        // The list is read again at the next opening.
        TarefasData->qrListTarefas->close();
    }
}

int TTarefasFrame::TarefaFocada() const
{
    // Also -1 when the module is missing or the list is closed. These tests come before the field
    // is read, because there is no current row to read from in those cases.
    if (!TarefasData || !TarefasData->qrListTarefas->active() || TarefasData->qrListTarefas->isEmpty())
        return -1;
    return TarefasData->qrListTarefas->fieldByName(QStringLiteral("ID")).asInteger();
}

// Protegido() keeps an error from leaving, so the buttons are refreshed after a failed action too.
void TTarefasFrame::executar(const std::function<void()> &aAcao)
{
    kit::Protegido(aAcao);
    atualizarBotoes();
}

void TTarefasFrame::btNovoClick()
{
    if (!TarefasData)
        return;
    TarefasData->AdicionarTarefa(QString());
    // The number of open tasks may have changed, so the notice is worked out again here, as it is
    // after an edit and a delete.
    atualizarAviso();
}

void TTarefasFrame::btEditarClick()
{
    const int id = TarefaFocada();
    if (!TarefasData || id < 0)
        return;
    TarefasData->EditarTarefa(id);
    atualizarAviso();
}

void TTarefasFrame::btApagarClick()
{
    // Taken before the question is asked, so the answer applies to the task that was focused at
    // that moment, even if the current row moves while the dialog is open.
    const int id = TarefaFocada();
    if (!TarefasData || id < 0)
        return;
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza de que quer apagar a tarefa selecionada?"),
                                  QStringLiteral("Esta ação não poderá ser desfeita."), QStringLiteral("Apagar Tarefa"),
                                  QStringLiteral("Cancelar"), false)
        != kit::mrYes)
        return;
    TarefasData->ExcluirTarefa(id);
    atualizarAviso();
}

void TTarefasFrame::btExibirConcluidosClick()
{
    // The state is flipped first and then passed on: the first click after opening sets the button
    // down and loads the list with the done tasks, and the second one loads it without them.
    btExibirConcluidos->SetDown(!btExibirConcluidos->Down());
    if (TarefasData)
        TarefasData->AbrirListaTarefas(btExibirConcluidos->Down());
}

void TTarefasFrame::atualizarAviso()
{
    // The number comes from the module and not from the rows on display, so it does not depend on
    // the list being loaded.
    pnAviso->setVisible(TarefasData && TarefasData->TarefasAbertas() > 0);
}

void TTarefasFrame::atualizarBotoes()
{
    // Ids count from 0 up and a negative one means no task. The new and show-done buttons need no
    // focused task and stay enabled.
    const bool temTarefa = TarefaFocada() >= 0;
    btEditar->setEnabled(temTarefa);
    btApagar->setEnabled(temTarefa);
}
