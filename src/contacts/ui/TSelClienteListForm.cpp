/*
 * Runs the compact payee picker and holds the static helpers it shares with the other pickers.
 * Typing restarts a one-shot timer, the query fills ClienteData->qrSelClienteFin, and
 * depoisDeAbrir sizes the window to the number of rows. When the dialog ends, LerEscolha turns the
 * dataset's current row into the id and names and closes the dataset, so the rows must stay open
 * until then. Result 4 tells the caller that the advanced search was asked for.
 */
#include "contacts/ui/TSelClienteListForm.h"
#include "contacts/TClienteData.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxWindows.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The height while the hint shows or there are fewer than two rows; depoisDeAbrir grows the window
// from here.
const int AlturaMinima = 180;
const QString DicaNome = QStringLiteral("Informe o nome ou razão social...");

} // namespace

// True for a key that types exactly one of four characters, given by their Unicode values: double
// quote, apostrophe, grave accent and acute accent. Keys with no text, such as the arrows or F3,
// are never refused.
bool TSelClienteListForm::CaractereRecusado(const QKeyEvent *k)
{
    const QString t = k->text();
    if (t.size() != 1)
        return false;
    const ushort c = t[0].unicode();
    return c == 34 || c == 39 || c == 96 || c == 180;
}

// To be called before the picker is shown, since setWindowFlags hides a visible widget. Without
// WithDialog the window flags stay as the form set them and a shadow is added, which the picker
// owns.
void TSelClienteListForm::PrepararJanela(QWidget *aPicker, bool WithDialog)
{
    if (WithDialog) {
        aPicker->setWindowFlags(Qt::Dialog);
        return;
    }
    auto *sombra = new QGraphicsDropShadowEffect(aPicker);
    sombra->setBlurRadius(12);
    sombra->setOffset(2, 2);
    aPicker->setGraphicsEffect(sombra);
}

// Creates a payee from within a picker and makes it the choice. An id of 0 or less means no payee
// came out of it, and the picker stays open as it was.
bool TSelClienteListForm::EscolherNovoCliente(QDialog *aPicker, int aContexto)
{
    if (!ClienteData)
        return false;
    const int id = ClienteData->AdicionarFavorecido(aContexto, ConfigData ? ConfigData->CliPessoaPadrao() : 0,
                                                    QString(), true, false, &ClienteData->qrViewCliente);
    if (id <= 0)
        return false;
    aPicker->hide();
    // Needed before the picker ends with 1, because LerEscolha then takes the record from
    // qrSelClienteFin, just as for a clicked row.
    ClienteData->AbrirSelClienteId(id);
    aPicker->done(1);
    return true;
}

namespace {

// The searching pickers' rows; the kind reads as its word in the group rows.
class ModeloSelCliente : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Replaces only the displayed text of TIPO_CLIENTE; other roles and columns come from the base
    // model, so the stored number stays available. The row is checked against the loaded records
    // before its value is read.
    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        if (role == Qt::DisplayRole && ds && index.column() == columnOf(QStringLiteral("TIPO_CLIENTE"))
            && index.row() < ds->loadedRecordCount()) {
            const QVariant v = TDataSetModel::data(index, Qt::EditRole);
            // A null kind counts as 0 and so reads as the first word of TermoTipoCliente.
            const int tipo = v.isNull() ? 0 : v.toInt();
            return tipo == tcColaborador ? QStringLiteral("Colaborador") : TSelClienteListForm::PalavraDoContexto(tipo);
        }
        return TDataSetModel::data(index, role);
    }
};

} // namespace

// The model class is local to this file, so the other pickers get it through here; the model
// belongs to the given parent.
TDataSetModel *TSelClienteListForm::ModeloClientes(TDataSet *aDados, QObject *parent)
{
    return new ModeloSelCliente(aDados, parent);
}

// A context outside the table, such as -1, gives the general word TermoFavorecido and not an
// invalid index.
QString TSelClienteListForm::PalavraDoContexto(int aContexto)
{
    return aContexto >= 0 && aContexto < int(TermoTipoCliente.size()) ? TermoTipoCliente[size_t(aContexto)]
                                                                       : TermoFavorecido;
}

// Treats aLeft as the left edge, the middle or the right edge of the picker. With aLeft 500 and a
// width of 300, left becomes 500, 350 or 200. The width and height must be final before the call.
void TSelClienteListForm::Posicionar(QWidget *aPicker, int aLeft, int aTop, Qt::Alignment anAlign)
{
    int left = aLeft;
    if (anAlign & Qt::AlignHCenter)
        left = aLeft - aPicker->width() / 2;
    else if (anAlign & Qt::AlignRight)
        left = aLeft - aPicker->width();
    int top = aTop;
    const QRect area = GetDesktopWorkRect();
    const int altura = aPicker->frameGeometry().height();
    // QRect::bottom() is the last row inside the area, hence the + 1. With bottom() 1039, a picker
    // 180 high asked for at 900 would end at 1080, so it moves up to 860.
    if (area.isValid() && top + altura > area.bottom() + 1)
        top = area.bottom() + 1 - altura;
    aPicker->move(left, top);
}

// Must run once after each picker, whatever its result, since it also closes the dataset. A result
// of 1 without a current row becomes 2, so the caller never gets 1 without a record.
int TSelClienteListForm::LerEscolha(int aResultado, int &aClienteID, QString &aNome, QString &aRazaoSocial)
{
    TDataSet *ds = ClienteData ? &ClienteData->qrSelClienteFin : nullptr;
    if (aResultado == 1) {
        aClienteID = -1;
        aNome.clear();
        if (ds && ds->active() && !ds->isEmpty() && ds->currentRow() >= 0) {
            aClienteID = ds->fieldByName(QStringLiteral("ID")).asInteger();
            aNome = ds->fieldByName(QStringLiteral("NOMESTR")).asString();
            aRazaoSocial = ds->fieldByName(QStringLiteral("NOMESTRRS")).asString();
        } else {
            aResultado = 2;
        }
    }
    // Only after the fields have been copied out, as closing ends access to the row.
    if (ds)
        ds->close();
    return aResultado;
}

TSelClienteListForm::TSelClienteListForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("TSelClienteListForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    auto *linha = new QHBoxLayout;
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(100);
    aiPesquisa = new QLabel(QStringLiteral("Pesquisando..."), this);
    aiPesquisa->setObjectName(QStringLiteral("aiPesquisa"));
    aiPesquisa->hide();
    linha->addWidget(edtPesquisa, 1);
    linha->addWidget(aiPesquisa);

    tbvClientes = new kit::GridView(this);
    tbvClientes->setObjectName(QStringLiteral("tbvClientes"));
    QTreeView *tree = tbvClientes->Tree();
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvClientes->BeginUpdate();
    tbvClientes->AddColumn(QStringLiteral("NOMESTR"), QStringLiteral("Nome"));
    tbvClientes->SetPreviewField(QStringLiteral("NomeCnpj"));
    tbvClientes->SetPreviewVisible(true);
    tbvClientes->SetPreviewColor(QColor(110, 110, 110));
    // No group column here, so the shared dsSelCliente is enough and no model of its own is made.
    if (ClienteData)
        tbvClientes->SetModel(&ClienteData->dsSelCliente);
    tbvClientes->EndUpdate();
    tree->header()->setStretchLastSection(true);

    // The grid's empty text.
    lbDica = new QLabel(DicaNome, this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    lbDica->setAlignment(Qt::AlignCenter);
    lbDica->setWordWrap(true);
    QPalette pal = lbDica->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    lbDica->setPalette(pal);

    auto *botoes = new QHBoxLayout;
    btNovo = new TznButton(QString(), this);
    btNovo->setObjectName(QStringLiteral("btNovo"));
    btPesquisaAvancada = new TznButton(QStringLiteral("Pesquisa avançada"), this);
    btPesquisaAvancada->setObjectName(QStringLiteral("btPesquisaAvancada"));
    btPesquisaAvancada->setToolTip(QStringLiteral("<F3> Pesquisa avançada"));
    btMostrarTodos = new TznButton(QStringLiteral("Mostrar Todos"), this);
    btMostrarTodos->setObjectName(QStringLiteral("btMostrarTodos"));
    btMostrarTodos->hide();
    btEscolher = new TznButton(QStringLiteral("OK"), this);
    btEscolher->setObjectName(QStringLiteral("btEscolher"));
    btEscolher->SetDefaultAction(daDefault);
    botoes->addWidget(btNovo);
    botoes->addWidget(btPesquisaAvancada);
    botoes->addStretch();
    botoes->addWidget(btMostrarTodos);
    botoes->addWidget(btEscolher);
    layout->addLayout(linha);
    layout->addWidget(lbDica);
    layout->addWidget(tbvClientes, 1);
    layout->addLayout(botoes);
    btEscolher->setEnabled(false);
    // Starts in the small state: the hint is visible, the grid is hidden and the height is
    // AlturaMinima, the same state textoMudou returns to when the text is cleared.
    tbvClientes->hide();
    resize(300, AlturaMinima);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmPesquisa"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    // The first pause is 300 ms, later ones 400 ms; only a search started by the timer makes the
    // change.
    kit::Ligar(m_timer, &QTimer::timeout, this, [this] {
        pesquisar();
        m_timer->setInterval(400);
    });
    kit::Ligar(edtPesquisa, &QLineEdit::textChanged, this, [this] { textoMudou(); });
    edtPesquisa->installEventFilter(this);
    tree->installEventFilter(this);
    // A single click on a row is enough to choose it here.
    kit::Ligar(tree, &QAbstractItemView::clicked, this, [this] { escolherLinha(); });
    kit::Ligar(tbvClientes, &kit::GridView::FocusedRecordChanged, this,
               [this](int row) { btEscolher->setEnabled(row >= 0); });
    kit::Ligar(btEscolher, &QAbstractButton::clicked, this, [this] { escolherLinha(); });
    // The code 4 passes through LerEscolha unchanged, and the dataset is closed on the way.
    kit::Ligar(btPesquisaAvancada, &QAbstractButton::clicked, this, [this] {
        hide();
        done(4);
    });
    kit::Ligar(btMostrarTodos, &QAbstractButton::clicked, this, [this] { mostrarTodos(); });
    kit::Ligar(btNovo, &QAbstractButton::clicked, this, [this] { EscolherNovoCliente(this, FContexto); });
}

// FContexto is assigned after construction, so the texts that depend on it wait until the form is
// shown.
void TSelClienteListForm::showEvent(QShowEvent *event)
{
    TActivePanelForm::showEvent(event);
    const QString palavra = PalavraDoContexto(FContexto);
    setWindowTitle(QStringLiteral("Escolher ") + palavra);
    btNovo->setText(palavra + QStringLiteral("..."));
    btNovo->setToolTip(QStringLiteral("Novo ") + palavra);
    // Measured after setText, because the width follows the word for the context.
    btNovo->setFixedWidth(btNovo->fontMetrics().horizontalAdvance(btNovo->text()) + 40);
    edtPesquisa->setFocus();
}

// One character other than a blank is enough to search. The timer stops first, so an earlier
// pending search can't fill the list again after the text is cleared.
void TSelClienteListForm::textoMudou()
{
    m_timer->stop();
    if (edtPesquisa->text().trimmed().size() < 1) {
        if (ClienteData)
            ClienteData->qrSelClienteFin.close();
        aiPesquisa->hide();
        btEscolher->setEnabled(false);
        tbvClientes->hide();
        lbDica->setText(DicaNome);
        lbDica->show();
        // The top edge is kept while the window shrinks back to its small height.
        const int top = y();
        resize(width(), AlturaMinima);
        move(x(), top);
        return;
    }
    lbDica->hide();
    aiPesquisa->show();
    m_timer->start();
}

// Runs from the timer and also directly from SelCliente for a name given at the start. In that
// second case setText has already started the timer, and stopping it keeps the same query from
// running twice.
void TSelClienteListForm::pesquisar()
{
    m_timer->stop();
    if (!ClienteData)
        return;
    ClienteData->PesquisarSelCliente(edtPesquisa->text(), FContexto, FFiltrarContexto);
    depoisDeAbrir();
}

void TSelClienteListForm::mostrarTodos()
{
    if (!ClienteData)
        return;
    {
        // Without the blocker, clear() would reach textoMudou, which closes the dataset and
        // shrinks the window.
        const QSignalBlocker bloqueio(edtPesquisa);
        edtPesquisa->clear();
    }
    m_timer->stop();
    // The last argument is where TSelClienteExtForm passes FUsarPDV; this picker always passes
    // false.
    ClienteData->MostrarTodosSelCliente(FContexto, FFiltrarContexto, false);
    depoisDeAbrir();
}

// Fits the window to the rows just opened: 180 high for none or one, 260 for two to four, 320 for
// more.
void TSelClienteListForm::depoisDeAbrir()
{
    aiPesquisa->hide();
    const int n = tbvClientes->RecordCount();
    // Taken before the resize, because the move below needs the old bottom edge.
    const int bottom = y() + height();
    resize(width(), n < 2 ? AlturaMinima : n <= 4 ? 260 : 320);
    // A picker that had to end at the bottom of the work area keeps ending there.
    const QRect area = GetDesktopWorkRect();
    // With the work area ending at 1040, a picker at 820 and 180 high ends at 1000. Grown to 260
    // it would end at 1080, so it moves to 740 and ends at 1000 again.
    if (area.isValid() && y() + height() > area.bottom() + 1)
        move(x(), qMin(bottom, area.bottom() + 1) - height());
    if (n == 0) {
        tbvClientes->hide();
        lbDica->setText(QStringLiteral("Nenhum ") + TermoFavorecido + QStringLiteral(" encontrado.")
                        + QStringLiteral("\r\n<F3> para pesquisa avançada."));
        lbDica->show();
    } else {
        lbDica->hide();
        tbvClientes->show();
        // A first row with the focus lets Enter or OK choose without touching the list.
        if (tbvClientes->FocusedRecordIndex() < 0 && !tbvClientes->RecordIndexes().isEmpty())
            tbvClientes->SetFocusedRecordIndex(tbvClientes->RecordIndexes().first());
    }
    btEscolher->setEnabled(tbvClientes->FocusedRecordIndex() >= 0);
}

void TSelClienteListForm::escolherLinha()
{
    if (tbvClientes->isVisible() && tbvClientes->FocusedRecordIndex() >= 0)
        done(1);
}

// Watches only the search box and the tree. Enter in the search box is not taken here; QLineEdit
// lets it pass up to the dialog, where keyPressEvent handles it.
bool TSelClienteListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == edtPesquisa) {
            if (CaractereRecusado(k))
                return true;
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                if (tbvClientes->isVisible())
                    tbvClientes->Tree()->setFocus();
                return true;
            }
        }
        // Outside the search box test, so F3 works from the tree as well.
        if (k->key() == Qt::Key_F3) {
            hide();
            done(4);
            return true;
        }
        if (watched == tbvClientes->Tree() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolherLinha();
            return true;
        }
    }
    return TActivePanelForm::eventFilter(watched, event);
}

// Receives keys that the focused child left alone. Enter goes straight to escolherLinha and not to
// the base class, so the dialog's own handling of the default button doesn't come into play.
void TSelClienteListForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        hide();
        done(4);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolherLinha();
        return;
    }
    TActivePanelForm::keyPressEvent(event);
}

// The outputs are cleared first, so they hold no earlier choice when the user cancels or the
// search throws. ShowAll wins over aNome; with neither, the picker opens empty.
int TSelClienteListForm::SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, const QString &aNome,
                                    QString &aNomeOut, QString &aRazaoSocial, int aContexto, Qt::Alignment anAlign,
                                    bool FiltrarContexto, bool ShowAll, bool WithDialog, int aCursorPos)
{
    aClienteID = -1;
    aNomeOut.clear();
    aRazaoSocial.clear();
    int resultado = 2;
    try {
        TSelClienteListForm form;
        PrepararJanela(&form, WithDialog);
        form.FContexto = aContexto;
        form.FFiltrarContexto = FiltrarContexto;
        form.FShowAll = ShowAll;
        form.FCursosPos = aCursorPos;
        // The width must be set before Posicionar, which uses it for centre and right alignment;
        // anything under 200 is raised to 200.
        form.resize(qMax(aWidth, 200), AlturaMinima);
        Posicionar(&form, aLeft, aTop, anAlign);
        // The rows are loaded after the window is placed, because depoisDeAbrir works from its
        // current position to keep it inside the work area.
        if (ShowAll) {
            form.mostrarTodos();
        } else if (!aNome.isEmpty()) {
            form.edtPesquisa->setText(aNome);
            // setText leaves the cursor at the end, so the caller's position has to be set
            // afterwards.
            form.edtPesquisa->setCursorPosition(aCursorPos);
            form.pesquisar();
        }
        resultado = form.exec();
    } catch (...) {
        // The shared dataset is closed before the exception goes on, since LerEscolha is not
        // reached.
        if (ClienteData)
            ClienteData->qrSelClienteFin.close();
        throw;
    }
    return LerEscolha(resultado, aClienteID, aNomeOut, aRazaoSocial);
}

// Opens with an empty search box and gives out only the id; the names are read and dropped.
int TSelClienteListForm::SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, int aContexto, bool alCenter,
                                    bool FiltrarContexto)
{
    QString nome, razao;
    return SelCliente(aLeft, aTop, aWidth, aClienteID, QString(), nome, razao, aContexto,
                      alCenter ? Qt::AlignHCenter : Qt::AlignLeft, FiltrarContexto, false, false, 0);
}
