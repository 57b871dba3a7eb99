/*
 * Finds payees as the user types and hands the chosen one back to the caller. A text change
 * restarts a one-shot timer, the timer runs the query into the shared dataset
 * ClienteData->qrSelClienteFin, and depoisDeAbrir then brings the grid, labels and buttons into
 * line with the rows. The grid shows that dataset through a model, so the choice is read from the
 * dataset's current row after the dialog ends, by TSelClienteListForm::LerEscolha, which also
 * closes it. SelCliente must fill in the context fields before a search starts, because the
 * queries take them as arguments.
 */
#include "contacts/ui/TSelClienteExtForm.h"

#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "contacts/TClienteData.h"
#include "contacts/TPessoa.h"
#include "contacts/ui/TSelClienteListForm.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString DicaMinimo = QStringLiteral("Informe ao menos 2 caracteres do nome, cpf, email...");

} // namespace

TSelClienteExtForm::TSelClienteExtForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("TSelClienteExtForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto *linha = new QHBoxLayout;
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(100);
    edtPesquisa->setPlaceholderText(QStringLiteral("Nome, CPF, CNPJ, e-mail, telefone, cidade..."));
    aiPesquisa = new QLabel(QStringLiteral("Pesquisando..."), this);
    aiPesquisa->setObjectName(QStringLiteral("aiPesquisa"));
    aiPesquisa->hide();
    btMostrarTodos = new TznButton(QStringLiteral("Mostrar Todos"), this);
    btMostrarTodos->setObjectName(QStringLiteral("btMostrarTodos"));
    linha->addWidget(edtPesquisa, 1);
    linha->addWidget(aiPesquisa);
    linha->addWidget(btMostrarTodos);

    lbDica = new QLabel(DicaMinimo, this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    QPalette pal = lbDica->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    lbDica->setPalette(pal);

    tbvClientes = new kit::GridView(this);
    tbvClientes->setObjectName(QStringLiteral("tbvClientes"));
    QTreeView *tree = tbvClientes->Tree();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvClientes->SetGroupRowsFocusable(false);
    tbvClientes->BeginUpdate();
    // Groups the rows by kind without showing a column for it; the model from ModeloClientes turns
    // the stored number into the word seen in the group row.
    kit::GridColumn *tipo = tbvClientes->AddColumn(QStringLiteral("TIPO_CLIENTE"), QString());
    tipo->SetCaption(QString());  // the group rows show the kind alone
    tipo->SetVisible(false);
    tipo->SetGroupIndex(0);
    tbvClientes->AddColumn(QStringLiteral("NOMESTR"), QStringLiteral("Nome"))->SetWidth(260);
    tbvClientes->AddColumn(QStringLiteral("CPFStr"), QStringLiteral("CPF/CNPJ"))->SetWidth(130);
    tbvClientes->AddColumn(QStringLiteral("CELULAR"), QStringLiteral("Celular"))->SetWidth(110);
    tbvClientes->AddColumn(QStringLiteral("CIDADE_NOME"), QStringLiteral("Cidade"))->SetWidth(140);
    tbvClientes->SetPreviewField(QStringLiteral("PreviewStr"));
    tbvClientes->SetPreviewVisible(true);
    tbvClientes->SetPreviewColor(QColor(110, 110, 110));
    // Without ClienteData the grid gets no model and both search methods return early, so the form
    // can still be shown and cancelled.
    if (ClienteData) {
        m_modelo = TSelClienteListForm::ModeloClientes(&ClienteData->qrSelClienteFin, this);
        tbvClientes->SetModel(m_modelo);
    }
    tbvClientes->EndUpdate();
    tree->header()->setStretchLastSection(true);

    // The grid's empty text.
    lbVazio = new QLabel(QStringLiteral("<Nenhum ") + TermoFavorecido + QStringLiteral(" encontrado>"), this);
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->setAlignment(Qt::AlignCenter);
    lbVazio->setAutoFillBackground(true);
    QPalette branco = lbVazio->palette();
    branco.setColor(QPalette::Window, Qt::white);
    branco.setColor(QPalette::WindowText, QColor(110, 110, 110));
    lbVazio->setPalette(branco);

    auto *botoes = new QHBoxLayout;
    btNovo = new TznButton(QString(), this);
    btNovo->setObjectName(QStringLiteral("btNovo"));
    btEscolher = new TznButton(QStringLiteral("Escolher"), this);
    btEscolher->setObjectName(QStringLiteral("btEscolher"));
    btEscolher->SetDefaultAction(daDefault);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    botoes->addWidget(btNovo);
    botoes->addStretch();
    botoes->addWidget(btEscolher);
    botoes->addWidget(btCancelar);

    // The grid and lbVazio have the same stretch and are never shown together, so the empty text
    // takes over the grid's space.
    layout->addLayout(linha);
    layout->addWidget(lbDica);
    layout->addWidget(tbvClientes, 1);
    layout->addWidget(lbVazio, 1);
    layout->addLayout(botoes);
    lbVazio->hide();
    btEscolher->setEnabled(false);
    resize(640, 420);

    // Single shot, and stopped and started again on each change, so the query runs only once
    // typing pauses.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmPesquisa"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    kit::Ligar(m_timer, &QTimer::timeout, this, [this] {
        pesquisar();
        m_timer->setInterval(600);
    });
    kit::Ligar(edtPesquisa, &QLineEdit::textChanged, this, [this] { textoMudou(); });
    edtPesquisa->installEventFilter(this);
    tree->installEventFilter(this);
    kit::Ligar(tbvClientes, &kit::GridView::RecordDoubleClicked, this, [this] { escolherLinha(); });
    kit::Ligar(tbvClientes, &kit::GridView::FocusedRecordChanged, this,
               [this](int row) { btEscolher->setEnabled(row >= 0); });
    kit::Ligar(btEscolher, &QAbstractButton::clicked, this, [this] { escolherLinha(); });
    // LerEscolha passes any code but 1 through unchanged, so the caller receives this 2.
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { done(2); });
    kit::Ligar(btMostrarTodos, &QAbstractButton::clicked, this, [this] { mostrarTodos(); });
    // Ends this dialog with 1 when a payee was created; otherwise the picker stays open with its
    // rows.
    kit::Ligar(btNovo, &QAbstractButton::clicked, this, [this] { TSelClienteListForm::EscolherNovoCliente(this, FContexto); });
}

// The wording is set here and not in the constructor because SelCliente assigns FContexto only
// after the form is built.
void TSelClienteExtForm::showEvent(QShowEvent *event)
{
    TActivePanelForm::showEvent(event);
    const QString palavra = TSelClienteListForm::PalavraDoContexto(FContexto);
    setWindowTitle(QStringLiteral("Escolher ") + palavra);
    btNovo->setText(QStringLiteral("Novo ") + palavra + QStringLiteral("..."));
    edtPesquisa->setFocus();
}

// Chooses between the idle state and a delayed search. The timer stops first, so a search still
// pending for the earlier text cannot reopen the dataset after it is closed here.
void TSelClienteExtForm::textoMudou()
{
    m_timer->stop();
    // Outer blanks don't count: " a " has one character and closes the list, "ab" starts the
    // timer.
    if (edtPesquisa->text().trimmed().size() < 2) {
        if (ClienteData)
            ClienteData->qrSelClienteFin.close();
        aiPesquisa->hide();
        btEscolher->setEnabled(false);
        lbVazio->hide();
        tbvClientes->show();
        lbDica->setText(DicaMinimo);
        lbDica->show();
        return;
    }
    lbDica->hide();
    aiPesquisa->show();
    m_timer->start();
}

void TSelClienteExtForm::pesquisar()
{
    m_timer->stop();
    if (!ClienteData)
        return;
    // The text goes to the query as typed; the trimming in textoMudou only decides whether to
    // search.
    ClienteData->PesquisarSelClienteExt(edtPesquisa->text(), FContexto, FFiltrarContexto, FUsarPDV);
    depoisDeAbrir();
}

void TSelClienteExtForm::mostrarTodos()
{
    if (!ClienteData)
        return;
    {
        // With its signals on, clear() would call textoMudou, which closes the dataset and brings
        // back the hint.
        const QSignalBlocker bloqueio(edtPesquisa);
        edtPesquisa->clear();
    }
    // A search still pending from earlier typing would otherwise run with the emptied text and
    // replace the full list.
    m_timer->stop();
    lbDica->hide();
    ClienteData->MostrarTodosSelCliente(FContexto, FFiltrarContexto, FUsarPDV);
    depoisDeAbrir();
}

// Common end of both searches, to be called once the dataset has been opened. No rows swaps the
// grid for lbVazio; with rows, one of them gets the focus so that Enter can choose at once.
void TSelClienteExtForm::depoisDeAbrir()
{
    aiPesquisa->hide();
    tbvClientes->FullExpand();
    const QList<int> linhas = tbvClientes->RecordIndexes();
    lbVazio->setVisible(linhas.isEmpty());
    tbvClientes->setVisible(!linhas.isEmpty());
    if (!linhas.isEmpty() && tbvClientes->FocusedRecordIndex() < 0)
        tbvClientes->SetFocusedRecordIndex(linhas.first());
    // textoMudou may have disabled the button while the focused row stayed the same, so the state
    // is worked out from the grid and not left to FocusedRecordChanged.
    btEscolher->setEnabled(tbvClientes->FocusedRecordIndex() >= 0);
}

// Double click, the button and Enter all end here. Enter does not depend on btEscolher being
// enabled, hence the test for a visible grid and a focused record; without them the dialog stays
// open.
void TSelClienteExtForm::escolherLinha()
{
    if (tbvClientes->isVisible() && tbvClientes->FocusedRecordIndex() >= 0)
        done(1);
}

// Sees the keys of the search box and of the tree before they do; returning true consumes the key.
bool TSelClienteExtForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == edtPesquisa) {
            if (TSelClienteListForm::CaractereRecusado(k))
                return true;
            // Only moves the focus to the grid, leaving the row as it is; the next arrow key moves
            // the row. The key is consumed even when the grid is hidden.
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                if (tbvClientes->isVisible())
                    tbvClientes->Tree()->setFocus();
                return true;
            }
            // Consumed here so that Enter does not also travel up to the dialog and its default
            // button.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                escolherLinha();
                return true;
            }
        }
        if (watched == tbvClientes->Tree() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolherLinha();
            return true;
        }
    }
    return TActivePanelForm::eventFilter(watched, event);
}

// The outputs are reset before anything can fail, so a cancelled or failed call leaves -1 and
// empty names.
int TSelClienteExtForm::SelCliente(int aLeft, int aTop, int &aClienteID, QString &aNome, QString &aRazaoSocial,
                                   int aContexto, Qt::Alignment anAlign, bool FiltrarContexto, bool ShowAll,
                                   bool WithDialog, bool UsarPDV)
{
    aClienteID = -1;
    aNome.clear();
    aRazaoSocial.clear();
    int resultado = 2;
    try {
        // The form lives inside the try block, so it and its model are gone before LerEscolha
        // reads and closes the dataset, which belongs to ClienteData.
        TSelClienteExtForm form;
        TSelClienteListForm::PrepararJanela(&form, WithDialog);
        form.FContexto = aContexto;
        form.FFiltrarContexto = FiltrarContexto;
        form.FShowAll = ShowAll;
        form.FUsarPDV = UsarPDV;
        TSelClienteListForm::Posicionar(&form, aLeft, aTop, anAlign);
        // Comes after the context fields are set, since the query uses them, and before exec, so
        // the dialog opens with its rows.
        if (ShowAll)
            form.mostrarTodos();
        resultado = form.exec();
    } catch (...) {
        // An exception must not leave the shared dataset open; it is closed and the exception goes
        // on to the caller.
        if (ClienteData)
            ClienteData->qrSelClienteFin.close();
        throw;
    }
    return TSelClienteListForm::LerEscolha(resultado, aClienteID, aNome, aRazaoSocial);
}

// Same search for callers that have no use for the second name, which is dropped.
int TSelClienteExtForm::SelCliente(int aLeft, int aTop, int &aClienteID, QString &aNome, int aContexto,
                                   Qt::Alignment anAlign, bool FiltrarContexto, bool ShowAll, bool WithDialog,
                                   bool UsarPDV)
{
    QString razao;
    return SelCliente(aLeft, aTop, aClienteID, aNome, razao, aContexto, anAlign, FiltrarContexto, ShowAll, WithDialog,
                      UsarPDV);
}

// Only the id goes out; alCenter centres the window on aLeft, otherwise aLeft is its left edge.
int TSelClienteExtForm::SelCliente(int aLeft, int aTop, int &aClienteID, int aContexto, bool alCenter,
                                   bool FiltrarContexto, bool ShowAll, bool WithDialog, bool UsarPDV)
{
    QString nome, razao;
    return SelCliente(aLeft, aTop, aClienteID, nome, razao, aContexto, alCenter ? Qt::AlignHCenter : Qt::AlignLeft,
                      FiltrarContexto, ShowAll, WithDialog, UsarPDV);
}
