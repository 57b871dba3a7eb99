/*
 * Edits the current row of qrTransferencia, either a single transfer or a parent (TEM_PARCELA
 * equal to 1) whose installments are the rows of qrParcelaTransf. Both datasets belong to the
 * schedules module, and the form binds its controls to the first and its grid to the second.
 * FProxParcelaID, refreshed by AtualizarProxParcela after installments change, drives the bold
 * grid row, the settlement buttons and the row that Baixar settles. Saving runs Validar and then
 * Gravar; settling takes the same path first when the transfer is new. Dividing a transfer turns
 * the open dialog into the parent's view without reopening it.
 */
#include "schedules/ui/TTransferenciaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TContaDataViews.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/DBControls.h"
#include "kit/GridLookupCombo.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/ConfirmarDataDistante.h"
#include "schedules/ui/TParcelarForm.h"
#include "schedules/ui/TTransfParcelaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString MsgSemOrigem = QStringLiteral("Por favor informe a conta de origem");
const QString MsgSemDestino = QStringLiteral("Por favor informe a conta de destino");
const QString MsgMesmaConta = QStringLiteral("A conta \"De\" não pode ser a mesma conta \"Para\"");
const QString MsgValor = QStringLiteral("O valor tem que ser maior que zero");

// Null, 0 and negative ids all mean "nothing chosen".
bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    return l;
}

template <class W>
W *criar(QWidget *parent, const char *nome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Pairs an account id field with the field holding its name. Anything other than CONTA_DE_ID
// yields the destination's name field, so callers must pass one of the two id fields.
QString campoNome(const QString &aCampoId)
{
    return aCampoId == QStringLiteral("CONTA_DE_ID") ? QStringLiteral("CONTA_DE_NOME") : QStringLiteral("CONTA_PARA_NOME");
}

} // namespace

TTransferenciaForm::TTransferenciaForm(QWidget *parent) : TCommonForm(parent)
{
    setObjectName(QStringLiteral("TransferenciaForm"));
    setWindowTitle(QStringLiteral("Transferência"));
    resize(620, 560);

    QWidget *p = pnConteudo;
    auto *raiz = new QVBoxLayout(p);
    auto *g = new QGridLayout;
    int row = 0;

    edtVencimento = criar<QLineEdit>(p, "edtVencimento");
    lbVencimento = rotulo(QStringLiteral("Vencimento"), edtVencimento, p);
    cedValor = criar<QLineEdit>(p, "cedValor");
    lbValor = rotulo(QStringLiteral("Valor"), cedValor, p);
    g->addWidget(lbVencimento, row, 0);
    g->addWidget(edtVencimento, row, 1);
    g->addWidget(lbValor, row, 2);
    g->addWidget(cedValor, row++, 3);

    // Both accounts drop down the account lookup grid: accounts grouped by type.
    auto *contaDe = criar<kit::GridLookupCombo>(p, "lkpContaDe");
    auto *contaPara = criar<kit::GridLookupCombo>(p, "lkpContaPara");
    // Each combo has its own drop-down view, so the account columns are prepared twice. Without
    // the accounts module the views stay unprepared and the lists hold at most the row's own
    // account.
    for (kit::GridLookupCombo *c : {contaDe, contaPara}) {
        c->View()->setObjectName(QStringLiteral("tbvRepConta"));
        if (ContaData)
            TContaDataViews::PrepararViewConta(c->View());
    }
    lkpContaDe = contaDe;
    lbContaDe = rotulo(QStringLiteral("Da Conta"), lkpContaDe, p);
    lkpContaPara = contaPara;
    lbContaPara = rotulo(QStringLiteral("Para Conta"), lkpContaPara, p);
    g->addWidget(lbContaDe, row, 0);
    g->addWidget(lkpContaDe, row, 1);
    g->addWidget(lbContaPara, row, 2);
    g->addWidget(lkpContaPara, row++, 3);

    edtDescricao = criar<QLineEdit>(p, "edtDescricao");
    edtDescricao->setMaxLength(100);
    lbDescricao = rotulo(QStringLiteral("Descrição"), edtDescricao, p);
    g->addWidget(lbDescricao, row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);

    edtNumero = criar<QLineEdit>(p, "edtNumero");
    edtNumero->setMaxLength(20);
    lbNumero = rotulo(QStringLiteral("Número"), edtNumero, p);
    chkBaixaAuto = new QCheckBox(QStringLiteral("Baixa automática"), p);
    chkBaixaAuto->setObjectName(QStringLiteral("chkBaixaAuto"));
    g->addWidget(lbNumero, row, 0);
    g->addWidget(edtNumero, row, 1);
    g->addWidget(chkBaixaAuto, row++, 2, 1, 2);

    lkpFrequencia = criar<QComboBox>(p, "lkpFrequencia");
    lbFrequencia = rotulo(QStringLiteral("Repetir"), lkpFrequencia, p);
    btParcelar = new TznButton(QStringLiteral("Dividir em Parcelas"), p);
    btParcelar->setObjectName(QStringLiteral("btParcelar"));
    // Stays off until lkpFrequenciaChange sees a frequency that allows dividing.
    btParcelar->setEnabled(false);
    g->addWidget(lbFrequencia, row, 0);
    g->addWidget(lkpFrequencia, row, 1);
    g->addWidget(btParcelar, row++, 2, 1, 2, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);

    pcDados = criar<QTabWidget>(p, "pcDados");
    tsDados = new QWidget;
    tsDados->setObjectName(QStringLiteral("tsDados"));
    auto *ld = new QVBoxLayout(tsDados);
    mmObservacoes = criar<QPlainTextEdit>(tsDados, "mmObservacoes");
    ld->addWidget(rotulo(QStringLiteral("Notas"), mmObservacoes, tsDados));
    ld->addWidget(mmObservacoes, 1);
    pcDados->addTab(tsDados, QStringLiteral("Dados"));

    tsParcelas = new QWidget;
    tsParcelas->setObjectName(QStringLiteral("tsParcelas"));
    auto *lp = new QVBoxLayout(tsParcelas);
    auto *barra = new QHBoxLayout;
    btDelParcela = new TznButton(QStringLiteral("Apagar "), tsParcelas);
    btDelParcela->setObjectName(QStringLiteral("btDelParcela"));
    btAddParcela = new TznButton(QStringLiteral("Adicionar"), tsParcelas);
    btAddParcela->setObjectName(QStringLiteral("btAddParcela"));
    btEditParcela = new TznButton(QStringLiteral("Editar"), tsParcelas);
    btEditParcela->setObjectName(QStringLiteral("btEditParcela"));
    btTransfProxParcela = new TznButton(QStringLiteral("Transferir Próxima Parcela"), tsParcelas);
    btTransfProxParcela->setObjectName(QStringLiteral("btTransfProxParcela"));
    for (TznButton *b : {btDelParcela, btAddParcela, btEditParcela, btTransfProxParcela})
        barra->addWidget(b);
    barra->addStretch();
    lp->addLayout(barra);
    grdParcelas = new kit::GridView(tsParcelas);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    lp->addWidget(grdParcelas, 1);
    pcDados->addTab(tsParcelas, QStringLiteral("Parcelas"));
    // The user cannot switch pages: MostrarPaginaParcelas picks the installments for a parent and
    // the notes for a single transfer.
    pcDados->tabBar()->hide();
    pcDados->setCurrentWidget(tsDados);
    raiz->addWidget(pcDados, 1);

    auto *botoes = new QHBoxLayout;
    btTransferir = TznButton::DialogButton(p, QStringLiteral("btTransferir"), QStringLiteral("Transferir"), 0, daNone);
    btAddAnexo = new TznButton(QStringLiteral("Adicionar Anexo"), p);
    btAddAnexo->setObjectName(QStringLiteral("btAddAnexo"));
    btnSalvar = TznButton::DialogButton(p, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(p, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addWidget(btTransferir);
    botoes->addWidget(btAddAnexo);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    // The attachments panel is moved out of the base form's layout so that it sits between the
    // pages and the buttons.
    layout()->removeWidget(pnAnexos);
    raiz->addWidget(pnAnexos);
    raiz->addLayout(botoes);

    // The links are made before the lists are filled, so the combos need an explicit Refresh once
    // their items exist; see PreencherContas and the frequencies below.
    TDataSet &q = ds();
    kit::LigarData(edtVencimento, q, QStringLiteral("VENCIMENTO"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::DBLink *de = kit::LigarLista(lkpContaDe, q, QStringLiteral("CONTA_DE_ID"));
    kit::DBLink *para = kit::LigarLista(lkpContaPara, q, QStringLiteral("CONTA_PARA_ID"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::DBLink *freq = kit::LigarLista(lkpFrequencia, q, QStringLiteral("FREQUENCIA_ID"));
    kit::LigarCheck(chkBaixaAuto, q, QStringLiteral("BAIXA_AUTOMATICA"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));

    // These handlers hang on the link's Written signal and not on the combo's own change signal,
    // because they read the row and need the new id already in it.
    kit::Ligar(de, &kit::DBLink::Written, this, [this] { lkpContaChange(QStringLiteral("CONTA_DE_ID")); });
    kit::Ligar(para, &kit::DBLink::Written, this, [this] { lkpContaChange(QStringLiteral("CONTA_PARA_ID")); });
    kit::Ligar(freq, &kit::DBLink::Written, this, [this] { lkpFrequenciaChange(); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btTransferir, &QAbstractButton::clicked, this, [this] { Baixar(true); });
    kit::Ligar(btTransfProxParcela, &QAbstractButton::clicked, this, [this] { Baixar(false); });
    kit::Ligar(btParcelar, &QAbstractButton::clicked, this, [this] { btParcelarClick(); });
    kit::Ligar(btAddParcela, &QAbstractButton::clicked, this, [this] { btAddParcelaClick(); });
    kit::Ligar(btEditParcela, &QAbstractButton::clicked, this, [this] { btEditParcelaClick(); });
    kit::Ligar(btDelParcela, &QAbstractButton::clicked, this, [this] { btDelParcelaClick(); });
    kit::Ligar(btAddAnexo, &QAbstractButton::clicked, this, [this] { btAddAnexoClick(); });
    // A double click does not go through the button, so the button's enabled state is tested here
    // to keep a settled installment closed to editing.
    kit::Ligar(grdParcelas, &kit::GridView::RecordDoubleClicked, this, [this] {
        if (btEditParcela->isEnabled())
            btEditParcelaClick();
    });
    kit::Ligar(grdParcelas, &kit::GridView::FocusedRecordChanged, this, [this] { AjustarBotoesParcela(); });

    // The accounts without credit cards, and the frequencies; put back when the dialog goes.
    if (ContaData) {
        THIBQuery &v = *ContaData->qrViewConta;
        // The state and the condition are read before the call below reopens the view for this
        // dialog. FViewContaAtiva stays empty when there is no accounts module, which tells the
        // destructor that there is nothing to put back.
        FViewContaAtiva = v.active();
        FViewContaCondicao = v.MacroByName(QStringLiteral("Condition1")).value();
        ContaData->AbrirContaViewSemCartao(true, -1);
    }
    if (CategoriaAux) {
        // Paired with FecharUso in the destructor; the two must stay balanced.
        CategoriaAux->qrViewFrequencias.AbrirUso();
        TDataSet &f = CategoriaAux->qrViewFrequencias;
        const int colId = f.fieldByName(QStringLiteral("ID")).index();
        const int colNome = f.fieldByName(QStringLiteral("NOME")).index();
        // Qt selects the first item added to an empty combo. With signals on, that could pass for
        // a user's choice and change the row; Refresh then shows the frequency the row really has.
        lkpFrequencia->blockSignals(true);
        for (int i = 0; i < f.recordCount(); ++i)
            lkpFrequencia->addItem(f.valueAt(i, colNome).toString(), f.valueAt(i, colId).toInt());
        lkpFrequencia->blockSignals(false);
        freq->Refresh();
    }
    PreencherContas();

    TDataSet &linhas = parcelas();
    FModeloParcelas = new TDataSetModel(&linhas, this);
    grdParcelas->BeginUpdate();
    grdParcelas->AddColumn(QStringLiteral("SituacaoStr"), QString())->SetWidth(70);
    grdParcelas->AddColumn(QStringLiteral("NUM_PARCELA"), QStringLiteral("N. Parcela"))->SetWidth(70);
    grdParcelas->AddColumn(QStringLiteral("CONTA_DE_NOME"), QStringLiteral("Origem"))->SetWidth(130);
    grdParcelas->AddColumn(QStringLiteral("CONTA_PARA_NOME"), QStringLiteral("Destino"))->SetWidth(130);
    grdParcelas->AddColumn(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"))->SetWidth(90);
    kit::GridColumn *valor = grdParcelas->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    valor->SetWidth(90);
    valor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor->SetFooterKind(kit::SummaryKind::Sum);
    valor->SetSummaryFormatter([](const QVariant &v) {
        return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#,0.00"));
    });
    grdParcelas->SetFooterVisible(true);
    grdParcelas->SetModel(FModeloParcelas);
    grdParcelas->EndUpdate();
    // Settled installments are grey and struck out, the next one to settle is bold, and the others
    // keep the grid's own style. The handler reads FProxParcelaID at paint time, so changing that
    // field needs a repaint.
    grdParcelas->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        const TDataSet &ds = parcelas();
        // The dataset may be closed or hold fewer rows than the grid is asking about, so the index
        // is checked before any value is read.
        if (!ds.active() || row < 0 || row >= ds.loadedRecordCount())
            return std::nullopt;
        const int status = ds.valueAt(row, ds.fieldByName(QStringLiteral("STATUS")).index()).toInt();
        const int id = ds.valueAt(row, ds.fieldByName(QStringLiteral("ID")).index()).toInt();
        QFont f = grdParcelas->font();
        kit::CellStyle st;
        if (status == saQuitado) {
            st.textColor = QColor(128, 128, 128);
            f.setStrikeOut(true);
        } else if (id == FProxParcelaID && id > 0) {
            f.setBold(true);
        } else {
            return std::nullopt;
        }
        st.font = f;
        return st;
    });
    // The button states depend on the current installment, which can change by moving, by a reload
    // or by a removal, hence the three signals.
    kit::Ligar(&linhas, &TDataSet::currentRowChanged, this, [this] { AjustarBotoesParcela(); });
    kit::Ligar(&linhas, &TDataSet::resetDone, this, [this] { AjustarBotoesParcela(); });
    kit::Ligar(&linhas, &TDataSet::rowRemoved, this, [this] { AjustarBotoesParcela(); });
}

TTransferenciaForm::~TTransferenciaForm()
{
    if (CategoriaAux)
        CategoriaAux->qrViewFrequencias.FecharUso();
    // Runs only if the constructor saved the view's state. The view is closed before its condition
    // is put back, and opened again only if it was open when the dialog came up.
    if (ContaData && FViewContaAtiva.has_value()) {
        try {
            THIBQuery &v = *ContaData->qrViewConta;
            // An exception leaving a destructor would end the program, so failures while restoring
            // the view are swallowed below.
            v.close();
            if (*FViewContaAtiva) {
                v.MacroByName(QStringLiteral("Condition1")).setValue(FViewContaCondicao);
                v.open();
            }
        } catch (...) {
            // A view that cannot be reopened is opened again by whoever needs it next.
        }
    }
}

TDataSet &TTransferenciaForm::ds() const { return ProgramacaoData->qrTransferencia; }

TDataSet &TTransferenciaForm::parcelas() const { return ProgramacaoData->qrParcelaTransf; }

// Decided from the row on each call and not cached, because dividing the transfer can change the
// answer while the dialog is open.
bool TTransferenciaForm::Pai() const { return ds().fieldByName(QStringLiteral("TEM_PARCELA")).asInteger() == 1; }

int TTransferenciaForm::GetRelID() { return ds().fieldByName(QStringLiteral("ID")).asInteger(); }

QString TTransferenciaForm::GetTableName() { return QStringLiteral("TRANSFERENCIA_ANEXOS"); }

// Escape and closing the window come through here, so they give the same 2 as "Cancelar" and not
// Qt's default 0.
void TTransferenciaForm::reject() { done(2); }

// Unlike ShowParcela, this neither posts nor cancels after the dialog: on 2 the row is left as it
// stands, and the caller must deal with its pending changes.
int TTransferenciaForm::ShowTransferencia(bool Novo, const TDialogosProgramacao::TGravar &aGravar)
{
    TTransferenciaForm form;
    form.FNovo = Novo;
    form.FGravar = aGravar;
    return form.exec();
}

// Rebuilds both lists from the account view. It runs in the constructor and again on first show,
// and can be repeated because each combo is cleared first.
void TTransferenciaForm::PreencherContas()
{
    QList<QPair<QString, int>> contas;
    if (ContaData && ContaData->qrViewConta->active()) {
        const TDataSet &v = *ContaData->qrViewConta;
        const int colId = v.fieldByName(QStringLiteral("ID")).index();
        const int colNome = v.fieldByName(QStringLiteral("NOME")).index();
        for (int i = 0; i < v.recordCount(); ++i)
            contas << qMakePair(v.valueAt(i, colNome).toString(), v.valueAt(i, colId).toInt());
    }
    for (auto [combo, campo] : {std::pair{lkpContaDe, QStringLiteral("CONTA_DE_ID")},
                                std::pair{lkpContaPara, QStringLiteral("CONTA_PARA_ID")}}) {
        // Clearing and filling would otherwise emit index changes that did not come from the user,
        // which must not reach the row's accounts.
        combo->blockSignals(true);
        combo->clear();
        for (const auto &[nome, id] : std::as_const(contas))
            combo->addItem(nome, id);
        // An account the row names shows even when the list leaves it out (a card of a
        // migrated transfer), rather than a blank that looks like no account.
        const TField &f = ds().fieldByName(campo);
        // With accounts 3 and 7 in the list and 12 in the row, findData(12) gives -1 and an item
        // for 12 is added under the name stored in the row.
        if (!nuloOuZero(f) && combo->findData(f.asInteger()) < 0)
            combo->addItem(ds().fieldByName(campoNome(campo)).asString(), f.asInteger());
        // The selection is dropped first, then the link's Refresh selects from the row, so a row
        // without an account shows none instead of the first item.
        combo->setCurrentIndex(-1);
        combo->blockSignals(false);
        if (kit::DBLink *link = kit::DBLink::Of(combo))
            link->Refresh();
    }
}

void TTransferenciaForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    // FMostrado limits the setup to the first showing; a later hide and show must not move the
    // focus or the current installment again.
    if (!event->spontaneous() && !FMostrado) {
        FMostrado = true;
        kit::Protegido([this] { FormShow(); });
    }
}

// Sets the form up for a parent or a single transfer. A parent cannot be divided again, so its
// divide button is hidden and its frequency locked.
void TTransferenciaForm::FormShow()
{
    PreencherContas();
    const bool pai = Pai();
    btParcelar->setVisible(!pai);
    lkpFrequencia->setEnabled(!pai);
    if (pai) {
        TIBQuery &linhas = ProgramacaoData->qrParcelaTransf;
        // Installments that are already open are used as they are, since reopening the query would
        // replace the rows it holds.
        if (!linhas.active()) {
            linhas.paramByName(QStringLiteral("pTransfID")).setValue(GetRelID());
            linhas.open();
        }
        // Must follow the opening above: it moves the grid to the next installment, which needs
        // the rows loaded.
        AtualizarProxParcela(true);
        MostrarPaginaParcelas(true);
    } else {
        MostrarPaginaParcelas(false);
    }
    if (lkpContaDe->isEnabled() && nuloOuZero(ds().fieldByName(QStringLiteral("CONTA_DE_ID"))))
        lkpContaDe->setFocus();
    else
        edtDescricao->setFocus();
}

void TTransferenciaForm::MostrarPaginaParcelas(bool aMostrar)
{
    pcDados->setCurrentWidget(aMostrar ? tsParcelas : tsDados);
    AjustarBotoesParcela();
}

// Sets the enabled state of the installment and settlement buttons from the current row and
// FProxParcelaID, so it has to run after either changes. Deleting and editing need an open
// installment; adding just needs the dataset open, even if empty.
void TTransferenciaForm::AjustarBotoesParcela()
{
    const TDataSet &linhas = parcelas();
    const bool aberta = linhas.active() && !linhas.isEmpty()
        && linhas.fieldByName(QStringLiteral("STATUS")).asInteger() == saAberto;
    btDelParcela->setEnabled(aberta);
    btEditParcela->setEnabled(aberta);
    btAddParcela->setEnabled(linhas.active());
    // A parent with every installment settled has nothing left to transfer.
    const TField *status = ds().active() ? ds().findField(QStringLiteral("STATUS")) : nullptr;
    // For a parent, an FProxParcelaID of 0 or less turns both settlement buttons off. A single
    // transfer never counts as finished here; its own STATUS decides below.
    const bool semProxima = ds().active() && Pai() && FProxParcelaID <= 0;
    btTransfProxParcela->setEnabled(!semProxima);
    // A missing or null STATUS counts as open, so the button is not blocked by a row that has no
    // status yet.
    btTransferir->setEnabled(!semProxima && (!status || status->isNull() || status->asInteger() == saAberto));
}

// Asks the schedules module for the next installment to settle and refreshes what depends on it.
// Does nothing for a single transfer. With aMoverGrade the grid also moves to that installment.
void TTransferenciaForm::AtualizarProxParcela(bool aMoverGrade)
{
    if (!Pai())
        return;
    // Due date and value are locked and shown in bold once the transfer is a parent; nothing in
    // this form unlocks them again.
    for (QLineEdit *e : {edtVencimento, cedValor}) {
        e->setEnabled(false);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    TDataSet &linhas = parcelas();
    FProxParcelaID = ProgramacaoData->GetProxParcelaWithQrParcelaTransf(GetRelID());
    if (aMoverGrade && FProxParcelaID > 0 && linhas.active())
        linhas.locate(QStringLiteral("ID"), FProxParcelaID);
    // CopiarContaParcelas writes a changed account into the installments without looking at their
    // status, so the accounts are locked once the module reports closed installments. A new
    // transfer skips that question and keeps them free.
    const bool livres = FNovo || !ProgramacaoData->TemParcTransfFechadas(GetRelID());
    lkpContaDe->setEnabled(livres);
    lkpContaPara->setEnabled(livres);
    // The bold row comes from FProxParcelaID, which can change without any dataset signal, so the
    // grid is told to repaint.
    grdParcelas->Tree()->viewport()->update();
    AjustarBotoesParcela();
}

void TTransferenciaForm::lkpFrequenciaChange()
{
    const TField &f = ds().fieldByName(QStringLiteral("FREQUENCIA_ID"));
    // Dividing needs a frequency other than 1: a null, 0 or 1 keeps the button off, a 2 turns it
    // on.
    btParcelar->setEnabled(!nuloOuZero(f) && f.asInteger() != 1);
}

void TTransferenciaForm::lkpContaChange(const QString &aCampo)
{
    // The installments' grid shows the accounts by name.
    QComboBox *combo = aCampo == QStringLiteral("CONTA_DE_ID") ? lkpContaDe : lkpContaPara;
    // The name field is written by code and not through a link, so the dataset is put into edit
    // first.
    EditarDataSet(ds());
    TField &nome = ds().fieldByName(campoNome(aCampo));
    if (combo->currentIndex() >= 0)
        nome.setAsString(combo->currentText());
    else
        nome.clear();
    CopiarContaParcelas(aCampo);
}

// Brings the installments into line with the parent's account, id and name together. Does nothing
// for a single transfer or while the installments are closed.
void TTransferenciaForm::CopiarContaParcelas(const QString &aCampo)
{
    TDataSet &linhas = parcelas();
    if (!Pai() || !linhas.active())
        return;
    const QVariant conta = ds().fieldByName(aCampo).value();
    const QVariant nome = ds().fieldByName(campoNome(aCampo)).value();
    // The loop walks the current row through the whole dataset, so its id is kept to return to it;
    // -1 stands for an empty dataset.
    const int atual = linhas.isEmpty() ? -1 : linhas.fieldByName(QStringLiteral("ID")).asInteger();
    // An edit still pending on an installment is settled before the loop starts moving between
    // rows.
    linhas.checkBrowseMode();
    linhas.disableControls();
    try {
        for (linhas.first(); !linhas.eof(); linhas.next()) {
            // Rows that already have the account are skipped, so they are not edited and posted
            // for nothing. With 5 as the new account and rows holding 5, 3 and 3, two rows are
            // written.
            if (linhas.fieldByName(aCampo).value() == conta)
                continue;
            linhas.edit();
            linhas.fieldByName(aCampo).setValue(conta);
            linhas.fieldByName(campoNome(aCampo)).setValue(nome);
            linhas.post();
        }
        if (atual > 0)
            linhas.locate(QStringLiteral("ID"), atual);
    } catch (...) {
        // Controls must be enabled again on failure too, otherwise the grid would stop following
        // the dataset for as long as it is open.
        linhas.enableControls();
        throw;
    }
    linhas.enableControls();
}

// Checks the row in a fixed order and stops at the first refusal, with the focus on the control to
// correct. Both accounts are known to be present before they are compared, so two empty ones give
// the missing-account message and not the same-account one. A due date before today is accepted if
// the user confirms it; today passes unasked.
bool TTransferenciaForm::Validar()
{
    TDataSet &q = ds();
    const TField &de = q.fieldByName(QStringLiteral("CONTA_DE_ID"));
    const TField &para = q.fieldByName(QStringLiteral("CONTA_PARA_ID"));
    if (nuloOuZero(de)) {
        MostrarInformacao(MsgSemOrigem);
        lkpContaDe->setFocus();
        return false;
    }
    if (nuloOuZero(para)) {
        MostrarInformacao(MsgSemDestino);
        lkpContaPara->setFocus();
        return false;
    }
    if (de.asInteger() == para.asInteger()) {
        MostrarInformacao(MsgMesmaConta);
        lkpContaDe->setFocus();
        return false;
    }
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money()) {
        MostrarInformacao(MsgValor);
        cedValor->setFocus();
        return false;
    }
    const QDate vencimento = q.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    if (!vencimento.isValid()) {
        MostrarInformacao(QStringLiteral("Por favor informe a data do vencimento"));
        edtVencimento->setFocus();
        return false;
    }
    if (vencimento < Relogio::Hoje() && !ConfirmarVencimentoPassado(vencimento)) {
        edtVencimento->setFocus();
        return false;
    }
    return true;
}

// Returns true when the transfer was written and false when the dialog must stay open. Without a
// callback the row is just posted, if it is in edit or insert; with one, the writing is left
// entirely to the callback.
bool TTransferenciaForm::Gravar()
{
    if (!FGravar) {
        if (ds().state() == dsEdit || ds().state() == dsInsert)
            ds().post();
        return true;
    }
    try {
        FGravar();
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        // Everything typed stays in the dialog for another try.
        MostrarErro(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TTransferenciaForm::btnSalvarClick()
{
    DesfocarControleAtivo(this);
    setResult(0);
    // A pending installment edit is finished first, so that the save below does not run with a
    // half-edited row.
    if (parcelas().active())
        parcelas().checkBrowseMode();
    if (!Validar())
        return;
    if (!Gravar())
        return;
    done(1);
}

// Settles the transfer itself, or the next installment of a parent. aFechar matters only for a
// single transfer: a parent stays open after a settlement so that the following installment can be
// settled.
void TTransferenciaForm::Baixar(bool aFechar)
{
    DesfocarControleAtivo(this);
    setResult(0);
    TDataSet &linhas = parcelas();
    if (linhas.active())
        linhas.checkBrowseMode();
    if (!Validar())
        return;
    // The settlement points at rows in the file: a new transfer is saved first, with its
    // installments.
    if (FNovo) {
        if (!Gravar())
            return;
        // Cleared as soon as the save succeeds, so a settlement that is then refused or cancelled
        // does not save the transfer as new again on the next click.
        FNovo = false;
    }
    const bool pai = Pai();
    TDataSet *origem = &ds();
    if (pai) {
        // The next installment is worked out again here, since the one on screen may be out of
        // date after the save.
        AtualizarProxParcela(true);
        // BaixarTransferencia receives the dataset and not an id, so the dataset must stand on the
        // right installment. If there is none, or it is not among the loaded rows, nothing is
        // settled.
        if (FProxParcelaID <= 0 || !linhas.locate(QStringLiteral("ID"), FProxParcelaID))
            return;
        origem = &linhas;
    }
    int r = -1;
    try {
        r = ProgramacaoData->BaixarTransferencia(*origem, pai, true, false, -1);
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        r = -1;
    }
    // Both a failure, already shown, and a result of 0 or less leave the dialog as it was.
    if (r <= 0)
        return;
    // After settling installment 1 of 3, this moves the grid and the bold mark to the next one the
    // module gives; with none left, the settlement buttons go off.
    if (pai)
        AtualizarProxParcela(true);
    else if (aFechar)
        done(1);
}

void TTransferenciaForm::btParcelarClick()
{
    DesfocarControleAtivo(this);
    TDataSet &q = ds();
    int n = 0;
    Money valorParcela, total;
    // The row's due date goes in as the starting value, and the variable then carries the date
    // passed on to GerarParcelas.
    QDate vencimento = q.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    btParcelar->SetDown(true);
    // The button's bottom right corner in screen coordinates: for a button 120 wide and 30 high,
    // its local point (120, 30). ShowParcelar takes the vertical position first, hence y before x.
    const QPoint canto = btParcelar->mapToGlobal(QPoint(btParcelar->width(), btParcelar->height()));
    try {
        if (TParcelarForm::ShowParcelar(canto.y(), canto.x(), q.fieldByName(QStringLiteral("VALOR")).asMoney(), n,
                                        valorParcela, total, vencimento)
            == 1) {
            const CursorOcupado cursor;
            GerarParcelas(n, total, vencimento);
        }
    } catch (...) {
        // The button is held down while the division dialog is open and must be released on the
        // error path as well.
        btParcelar->SetDown(false);
        throw;
    }
    btParcelar->SetDown(false);
}

// Creates the installments, then switches the open form to the parent's view. The order matters:
// AtualizarProxParcela returns at once unless TEM_PARCELA is already 1.
void TTransferenciaForm::GerarParcelas(int n, Money aTotal, const QDate &PrimeiroVencimento)
{
    ProgramacaoData->CriarParcelasTransf(n, aTotal, PrimeiroVencimento);
    btParcelar->hide();
    lkpFrequencia->setEnabled(false);
    AtualizarProxParcela(true);
    MostrarPaginaParcelas(true);
}

void TTransferenciaForm::btAddParcelaClick()
{
    TDataSet &linhas = parcelas();
    // The dialog below edits the current row of the installments, so the new row has to exist
    // before it opens.
    ProgramacaoData->AddParcelaTransf();
    if (TTransfParcelaForm::ShowParcela(true) == 1) {
        if (linhas.state() == dsInsert || linhas.state() == dsEdit) {
            // The id is taken after the user accepts, so a cancelled installment uses none.
            // ShowParcela leaves a new row pending, which is why it is posted here and cancelled
            // in the other branch.
            linhas.fieldByName(QStringLiteral("ID")).setAsInteger(ConexaoAtual().IdGenerator());
            linhas.post();
        }
        AtualizarProxParcela(true);
    } else if (linhas.state() == dsInsert || linhas.state() == dsEdit) {
        linhas.cancel();
    }
    AjustarBotoesParcela();
}

void TTransferenciaForm::btEditParcelaClick()
{
    TDataSet &linhas = parcelas();
    // Repeats the button's condition for settled rows, so the method does not depend on the button
    // being up to date.
    if (!linhas.active() || linhas.isEmpty() || linhas.fieldByName(QStringLiteral("STATUS")).asInteger() == saQuitado)
        return;
    // Also after "Transferir" there, whatever the dialog returned.
    TTransfParcelaForm::ShowParcela(false);
    // A changed due date or a settlement may make another installment the next one, and may also
    // lock the accounts.
    AtualizarProxParcela(true);
}

void TTransferenciaForm::btDelParcelaClick()
{
    TDataSet &linhas = parcelas();
    if (!linhas.active() || linhas.isEmpty() || linhas.fieldByName(QStringLiteral("STATUS")).asInteger() == saQuitado)
        return;
    // Any answer other than 6 keeps the installment.
    if (Confirmar(QStringLiteral("Deseja apagar a parcela selecionada?")) != 6)
        return;
    linhas.deleteRecord();
    // The deleted row may have been the next one to settle, so FProxParcelaID is worked out again
    // and the grid moved to the new one.
    AtualizarProxParcela(true);
}

void TTransferenciaForm::btAddAnexoClick()
{
    // A failed attachment is reported and the dialog stays open with what was typed.
    try {
        AdicionarAnexo();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
    }
}
