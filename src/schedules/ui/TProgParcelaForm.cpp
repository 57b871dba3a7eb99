/*
 * Edits one installment, the current row of qrParcela in ProgramacaoData, together with the lines
 * that split its value in mtbParcelaDiv. The controls are bound directly to that row, so edits
 * land in it while the dialog is open. ShowParcela therefore copies the split lines first, runs
 * the dialog, and then either posts or puts the lines back and cancels the edit; for a new
 * installment, posting or cancelling the row is left to the caller. While the installment has a
 * split, its value is set through the split editor and not typed. ProgramacaoData must exist and
 * the row must be current before ShowParcela is called.
 */
#include "schedules/ui/TProgParcelaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/ui/TRateioValoresForm.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using kit::Criar;

namespace {

// The shared dataset itself, not a copy: moving its cursor while the dialog is open would move the
// form to another installment.
TDataSet &parcela() { return ProgramacaoData->qrParcela; }

TField &F(const char *aNome) { return parcela().fieldByName(QString::fromLatin1(aNome)); }

void preencher(QComboBox *aCombo, const QList<QPair<int, QString>> &aItens)
{
    // Clearing and filling a combo changes its current index, and with signals on that could be
    // taken for a choice by the user and written to the row.
    aCombo->blockSignals(true);
    aCombo->clear();
    for (const auto &[id, texto] : aItens)
        aCombo->addItem(texto, id);
    aCombo->blockSignals(false);
    // The selection was lost in the refill, so a bound combo is told to show the row's value
    // again.
    if (kit::DBLink *link = kit::DBLink::Of(aCombo))
        link->Refresh();
}

// Returns id and text pairs for preencher. A null or closed view gives an empty list, so the
// caller needs no check of its own. Rows are read by index, with no navigation calls on the shared
// view.
QList<QPair<int, QString>> itensDe(TDataSet *aView, const char *aTexto)
{
    QList<QPair<int, QString>> out;
    if (!aView || !aView->active())
        return out;
    const int colId = aView->fieldByName(QStringLiteral("ID")).index();
    const int colTexto = aView->fieldByName(QString::fromLatin1(aTexto)).index();
    for (int i = 0; i < aView->recordCount(); ++i)
        out.append({aView->valueAt(i, colId).toInt(), aView->valueAt(i, colTexto).toString()});
    return out;
}

// Makes a check box write 1 or 0 to aCampo when toggled. This is one way only; mostrarMarca brings
// the row's value to the box.
void ligarMarca(QCheckBox *aCheck, const QString &aCampo)
{
    kit::Ligar(aCheck, &QCheckBox::toggled, aCheck, [aCheck, aCampo](bool marcado) {
        // The property is true only while mostrarMarca sets the box; without this test, merely
        // showing an installment would put its row in edit mode. A box that has never been shown
        // has no such property, which reads as false.
        if (aCheck->property("mostrando").toBool() || !parcela().active())
            return;
        EditarDataSet(parcela());
        parcela().fieldByName(aCampo).setAsInteger(marcado ? 1 : 0);
    });
}

void mostrarMarca(QCheckBox *aCheck, const QString &aCampo)
{
    aCheck->setProperty("mostrando", true);
    // setChecked emits toggled before it returns, so the property needs to be set just around this
    // call. Null or any value other than 1 shows as unchecked, provided null reads as 0.
    aCheck->setChecked(parcela().fieldByName(aCampo).asInteger() == 1);
    aCheck->setProperty("mostrando", false);
}

// The installment's split lines as they were, for a cancelled dialog.
QList<QVariantMap> copiaDoRateio()
{
    QList<QVariantMap> out;
    TDataSet &m = ProgramacaoData->mtbParcelaDiv;
    if (!m.active())
        return out;
    // Every row the table presents is copied, whichever installment it belongs to, because
    // restaurarRateio rebuilds the whole table and not one installment's part.
    for (int r = 0; r < m.recordCount(); ++r) {
        QVariantMap linha;
        // Calculated fields are left out: they are derived from the others and are not to be
        // assigned when the lines go back.
        for (int f = 0; f < m.fieldCount(); ++f)
            if (!m.field(f).isCalculated())
                linha.insert(m.field(f).fieldName(), m.valueAt(r, f));
        out << linha;
    }
    return out;
}

void restaurarRateio(const QList<QVariantMap> &aLinhas)
{
    TDataSet &m = ProgramacaoData->mtbParcelaDiv;
    // The filter goes first, since the split editor's filter is tied to one installment and the
    // lines of all of them are about to be appended.
    m.setFiltered(false);
    m.setFilter({});
    const auto antes = m.beforePost;
    // The handler is taken off while the saved lines are posted, so they return exactly as copied,
    // without its checks or changes, and is put back at the end.
    m.beforePost = nullptr;
    // Closing and reopening is relied on to leave the table empty; otherwise the lines appended
    // below would come on top of the current ones.
    m.close();
    m.open();
    for (const QVariantMap &l : aLinhas) {
        m.append();
        for (auto it = l.cbegin(); it != l.cend(); ++it)
            m.fieldByName(it.key()).setValue(it.value());
        m.post();
    }
    m.beforePost = antes;
}

} // namespace

TProgParcelaForm::TProgParcelaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgParcelaForm"));
    setWindowTitle(QStringLiteral("Programação"));
    resize(560, 440);

    auto *raiz = new QVBoxLayout(this);
    imgTipo = Criar<QLabel>(this, "imgTipo");
    raiz->addWidget(imgTipo);
    auto *g = new QGridLayout;
    int row = 0;
    // Makes a label whose buddy is the control beside it, parented to the dialog.
    auto rotulo = [this](const QString &texto, QWidget *buddy) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(buddy);
        return l;
    };

    edtDescricao = Criar<QLineEdit>(this, "edtDescricao");
    edtDescricao->setMaxLength(100);
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    edtCliente = Criar<QLineEdit>(this, "edtCliente");
    // Display only: the payee is shown from the row but is not changed in this dialog.
    edtCliente->setEnabled(false);
    lbCliente = rotulo(QStringLiteral("Pagar para"), edtCliente);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    g->addWidget(lbCliente, row, 0);
    g->addWidget(edtCliente, row++, 1, 1, 3);
    cedValor = Criar<QLineEdit>(this, "cedValor");
    edtVencimento = Criar<QLineEdit>(this, "edtVencimento");
    g->addWidget(rotulo(QStringLiteral("Valor"), cedValor), row, 0);
    g->addWidget(cedValor, row, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), edtVencimento), row, 2);
    g->addWidget(edtVencimento, row++, 3);
    lkpConta = Criar<QComboBox>(this, "lkpConta");
    g->addWidget(rotulo(QStringLiteral("Conta"), lkpConta), row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);
    lkpPlanoConta = Criar<TkxDBExtLookupComboBox>(this, "lkpPlanoConta");
    lbPlanoConta = rotulo(QStringLiteral("Plano de Conta"), lkpPlanoConta);
    lbPlanoConta->setObjectName(QStringLiteral("lbPlanoConta"));
    btAddPlanConta = new TznButton(QStringLiteral("+"), this);
    btAddPlanConta->setObjectName(QStringLiteral("btAddPlanConta"));
    btAddPlanConta->setToolTip(QStringLiteral("Adicionar Plano de Conta"));
    btAddPlanConta->setFixedWidth(24);
    auto *categoria = new QHBoxLayout;
    categoria->setSpacing(1);
    categoria->addWidget(lkpPlanoConta, 1);
    categoria->addWidget(btAddPlanConta);
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);
    lkpCCusto = Criar<TkxDBExtLookupComboBox>(this, "lkpCCusto");
    lbCCusto = rotulo(QStringLiteral("Centro de Custos"), lkpCCusto);
    btAddCCusto = new TznButton(QStringLiteral("+"), this);
    btAddCCusto->setObjectName(QStringLiteral("btAddCCusto"));
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row, 1, 1, 2);
    g->addWidget(btAddCCusto, row++, 3);
    btRateio = new TznButton(QStringLiteral("Rateio do valor..."), this);
    btRateio->setObjectName(QStringLiteral("btRateio"));
    g->addWidget(btRateio, row++, 1);
    edtNumParcela = Criar<QLineEdit>(this, "edtNumParcela");
    // Not bound to a field; FormShow fills it with the text from NumParcelaTexto.
    edtNumParcela->setEnabled(false);
    edtCompetencia = Criar<QLineEdit>(this, "edtCompetencia");
    g->addWidget(rotulo(QStringLiteral("Núm. Parcela"), edtNumParcela), row, 0);
    g->addWidget(edtNumParcela, row, 1);
    g->addWidget(rotulo(QStringLiteral("Competência"), edtCompetencia), row, 2);
    g->addWidget(edtCompetencia, row++, 3);
    edtEmissao = Criar<QLineEdit>(this, "edtEmissao");
    lkpTipoDoc = Criar<QComboBox>(this, "lkpTipoDoc");
    g->addWidget(rotulo(QStringLiteral("Emissão"), edtEmissao), row, 0);
    g->addWidget(edtEmissao, row, 1);
    g->addWidget(rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc), row, 2);
    g->addWidget(lkpTipoDoc, row++, 3);
    lkpTipoPagamento = Criar<QComboBox>(this, "lkpTipoPagamento");
    lkpResponsavel = Criar<QComboBox>(this, "lkpResponsavel");
    g->addWidget(rotulo(QStringLiteral("Meio de Pgto"), lkpTipoPagamento), row, 0);
    g->addWidget(lkpTipoPagamento, row, 1);
    g->addWidget(rotulo(QStringLiteral("Responsável"), lkpResponsavel), row, 2);
    g->addWidget(lkpResponsavel, row++, 3);
    cedMulta = Criar<QLineEdit>(this, "cedMulta");
    cedJuros = Criar<QLineEdit>(this, "cedJuros");
    g->addWidget(rotulo(QStringLiteral("Multa"), cedMulta), row, 0);
    g->addWidget(cedMulta, row, 1);
    g->addWidget(rotulo(QStringLiteral("Juros"), cedJuros), row, 2);
    g->addWidget(cedJuros, row++, 3);
    chkCalcMensal = new QCheckBox(QStringLiteral("Calcular juros mensal"), this);
    chkCalcMensal->setObjectName(QStringLiteral("chkCalcMensal"));
    chkBaixaAuto = new QCheckBox(QStringLiteral("Baixa automática"), this);
    chkBaixaAuto->setObjectName(QStringLiteral("chkBaixaAuto"));
    g->addWidget(chkCalcMensal, row, 1);
    g->addWidget(chkBaixaAuto, row++, 3);
    mmObservacoes = Criar<QPlainTextEdit>(this, "mmObservacoes");
    mmObservacoes->setFixedHeight(56);
    g->addWidget(rotulo(QStringLiteral("Notas"), mmObservacoes), row, 0);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);
    raiz->addStretch();

    auto *botoes = new QHBoxLayout;
    btnSalvar = TznButton::DialogButton(this, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // Binding comes before the combos are filled further down, so preencher finds each combo's
    // link and can refresh it to the row's value.
    TDataSet &q = parcela();
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtCliente, q, QStringLiteral("CLI_NOMESTR"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarData(edtVencimento, q, QStringLiteral("VENCIMENTO"));
    kit::LigarLista(lkpConta, q, QStringLiteral("CONTA_ID"));
    kit::LigarArvore(lkpPlanoConta, q, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, q, QStringLiteral("CCUSTO_ID"));
    kit::LigarData(edtCompetencia, q, QStringLiteral("COMPETENCIA"));
    kit::LigarData(edtEmissao, q, QStringLiteral("EMISSAO"));
    kit::LigarLista(lkpTipoDoc, q, QStringLiteral("TIPODOC_ID"));
    kit::LigarLista(lkpTipoPagamento, q, QStringLiteral("TIPOPAGAMENTO_ID"));
    kit::LigarLista(lkpResponsavel, q, QStringLiteral("RESPONSAVEL_ID"));
    kit::LigarValor(cedMulta, q, QStringLiteral("MULTA"));
    kit::LigarValor(cedJuros, q, QStringLiteral("JUROS"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    ligarMarca(chkCalcMensal, QStringLiteral("CALC_JUROS"));
    ligarMarca(chkBaixaAuto, QStringLiteral("BAIXA_AUTOMATICA"));
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btRateio, &QAbstractButton::clicked, this, [this] { btRateioClick(); });
    kit::Ligar(btAddPlanConta, &QAbstractButton::clicked, this, [this] { btAddPlanContaClick(); });

    if (ContaData)
        ContaData->AbrirContaView(false, false, -1);
    preencher(lkpConta, itensDe(ContaData ? ContaData->qrViewConta : nullptr, "NOME"));
    if (CategoriaAux) {
        // Each AbrirUso here is matched by a FecharUso in the destructor; adding a view means
        // adding to both places.
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewTipoPag.AbrirUso();
        preencher(lkpTipoDoc, itensDe(&CategoriaAux->qrViewTipoDoc, "DESCRICAO"));
        preencher(lkpTipoPagamento, itensDe(&CategoriaAux->qrViewTipoPag, "DESCRICAO"));
    }
    // The responsible persons: payees of that kind, or others marked as such.
    QList<QPair<int, QString>> responsaveis;
    for (const QVariantList &r :
         ConsultarLinhas(QStringLiteral("select ID, NOME from CLIENTE where TIPO_CLIENTE = 2"
                                        " or (TIPO_CLIENTE = 0 and TIPO3 = 1) order by NOME")))
        responsaveis.append({r.value(0).toInt(), r.value(1).toString()});
    preencher(lkpResponsavel, responsaveis);
}

// Gives back what the dialog used in the shared modules, testing each pointer in case a module is
// already gone.
TProgParcelaForm::~TProgParcelaForm()
{
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewTipoPag.FecharUso();
    }
    if (ProgramacaoData) {
        // The table outlives the form, and a filter left on it would hide the other installments'
        // lines from whoever reads it next.
        ProgramacaoData->mtbParcelaDiv.setFiltered(false);
        ProgramacaoData->mtbParcelaDiv.setFilter({});
        ProgramacaoData->qrParcelaDiv.close();
    }
}

int TProgParcelaForm::ShowParcela(bool Novo)
{
    TDataSet &q = parcela();
    if (Novo) {
        EditarDataSet(q);
        // A new installment starts with today as its due date, set before the form exists so that
        // the bound control shows it at once.
        q.fieldByName(QStringLiteral("VENCIMENTO")).setAsDate(Relogio::Hoje());
    }
    TDataSet &linhas = ProgramacaoData->mtbParcelaDiv;
    if (!linhas.active())
        linhas.open();
    // Posts a split line still being edited, so that the copy taken next includes it.
    linhas.checkBrowseMode();
    // Taken before the form loads the installment's split in FormShow, so a cancel also undoes
    // what that load changed in the table.
    const QList<QVariantMap> antes = copiaDoRateio();
    int r = 2;
    {
        // The inner block destroys the form, and with it the bound controls and the split filter,
        // before the row is posted or cancelled below.
        TProgParcelaForm form;
        form.FNovo = Novo;
        r = form.exec();
    }
    if (r == 1) {
        // The state is tested because the row enters edit mode only if something was written to
        // it; in browse mode there is nothing to post.
        if (!Novo && q.state() == dsEdit)
            q.post();
    } else {
        // Cancelling the row does not touch mtbParcelaDiv, a separate dataset, so its lines are
        // put back here, for a new installment as well.
        restaurarRateio(antes);
        if (!Novo && q.state() == dsEdit)
            q.cancel();
    }
    return r;
}

int TProgParcelaForm::ParcelaID() const { return parcela().fieldByName(QStringLiteral("ID")).asInteger(); }

// Decides the captions, the category tree and the wording of the messages; any TIPO other than
// taCPagar is handled as a receivable.
bool TProgParcelaForm::Despesa() const { return parcela().fieldByName(QStringLiteral("TIPO")).asInteger() == taCPagar; }

void TProgParcelaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program loads the form. A spontaneous one, such as restoring the
    // window, would load the split again in the middle of editing.
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

void TProgParcelaForm::FormShow()
{
    // Comes first because AjustarRateio, at the end, looks for this installment's lines in the
    // table.
    ProgramacaoData->CarregarRateioParcela(ParcelaID());
    lbPlanoConta->setText(TermoCategoria);
    lbCCusto->hide();
    lkpCCusto->hide();
    btAddCCusto->hide();
    const bool despesa = Despesa();
    imgTipo->setText(despesa ? QStringLiteral("Parcela a Pagar") : QStringLiteral("Parcela a Receber"));
    lbCliente->setText(despesa ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    setWindowTitle(despesa ? QStringLiteral("Parcela a Pagar | Agendamento")
                           : QStringLiteral("Parcela a Receber | Agendamento"));
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, despesa);
    // The tree has just been prepared for the kind, after the control was bound, so the row's
    // category is set again on it. A null category is left alone.
    if (!F("PLANCONTA_ID").isNull())
        lkpPlanoConta->SetEditValue(F("PLANCONTA_ID").asInteger());
    edtNumParcela->setText(ProgramacaoData->NumParcelaTexto(parcela()));
    // The check boxes have no dataset link, so their state is read from the row here.
    mostrarMarca(chkCalcMensal, QStringLiteral("CALC_JUROS"));
    mostrarMarca(chkBaixaAuto, QStringLiteral("BAIXA_AUTOMATICA"));
    AjustarRateio();
    edtDescricao->setFocus();
}

// True when at least one line belongs to this installment and is not marked Apagar. Marked lines
// stay in the table: if installment 7 has two lines and both are marked, it counts as having no
// split. A closed table counts the same way.
bool TProgParcelaForm::TemRateio() const
{
    const TDataSet &m = ProgramacaoData->mtbParcelaDiv;
    if (!m.active())
        return false;
    const int id = ParcelaID();
    const int colProg = m.fieldByName(QStringLiteral("PROGRAMACAO_ID")).index();
    const int colApagar = m.fieldByName(QStringLiteral("Apagar")).index();
    for (int r = 0; r < m.recordCount(); ++r)
        if (m.valueAt(r, colProg).toInt() == id && !m.valueAt(r, colApagar).toBool())
            return true;
    return false;
}

void TProgParcelaForm::AjustarRateio()
{
    const bool rateio = TemRateio();
    // With a split, VALOR is what btRateioClick stored from the split editor, and typing over it
    // would set it apart from the lines. The single category gives way too, and both return once
    // no unmarked line is left.
    cedValor->setEnabled(!rateio);
    lkpPlanoConta->setVisible(!rateio);
    btAddPlanConta->setVisible(!rateio);
}

void TProgParcelaForm::btRateioClick()
{
    TDataSet &q = parcela();
    TDataSet &linhas = ProgramacaoData->mtbParcelaDiv;
    const int id = ParcelaID();
    // Hands the split editor -1 in place of a null category or cost centre.
    auto idOu = [&q](const char *campo) {
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    // The split editor sees this installment's lines only.
    linhas.checkBrowseMode();
    // The id is captured by value because the filter function stays set on the table after this
    // method returns, until it is replaced or the destructor clears it.
    linhas.setFilter([id](TDataSet &ds) {
        return ds.fieldByName(QStringLiteral("PROGRAMACAO_ID")).asInteger() == id
            && !ds.fieldByName(QStringLiteral("Apagar")).asBoolean();
    });
    linhas.setFiltered(true);
    Money final;
    int r = 2;
    try {
        r = TRateioValoresForm::EditarRateio(linhas, QStringLiteral("Agendamento"), id,
                                             QStringLiteral("Programacao_ID"), idOu("PLANCONTA_ID"),
                                             idOu("CCUSTO_ID"), q.fieldByName(QStringLiteral("VALOR")).asMoney(),
                                             final, Despesa(), false);
    } catch (...) {
        // The same steps as after a normal return, then the exception goes on. Without them the
        // table would stay filtered and the value and category controls could disagree with the
        // lines.
        linhas.setFiltered(false);
        GravarRateio();
        AjustarRateio();
        throw;
    }
    linhas.setFiltered(false);
    GravarRateio();
    // On 2 the installment keeps its value; any other result stores the total the editor returned
    // in final. The row has to be in edit mode before the field is assigned.
    if (r != 2) {
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("VALOR")).setAsMoney(final);
    }
    // The editor may have added the first line or marked the last one, so the value and category
    // controls are set again.
    AjustarRateio();
}

void TProgParcelaForm::btAddPlanContaClick()
{
    if (!CategoriaData || !CategoriaAux)
        return;
    // The category now chosen is passed as the starting point for the new one, or -1 when there is
    // none.
    const QVariant atual = lkpPlanoConta->EditValue();
    int novo = -1;
    if (CategoriaData->FastAddPlanConta(novo, atual.isValid() && !atual.isNull() ? atual.toInt() : -1)) {
        // The tree is prepared again so that it contains the new category before that category is
        // selected; the id then goes both to the row and to the control.
        TCategoriaAuxViews::PrepararLookup(lkpPlanoConta, CategoriaAux->qrViewPlanConta);
        EditarDataSet(parcela());
        F("PLANCONTA_ID").setAsInteger(novo);
        lkpPlanoConta->SetEditValue(novo);
    }
}

void TProgParcelaForm::GravarRateio() { ProgramacaoData->MarcarRateioParcela(ParcelaID()); }

// Stops at the first failure, with its message shown and the control focused. The split is touched
// only after both checks pass, so a refused save leaves it as it was.
bool TProgParcelaForm::Validar()
{
    const QString operacao = Despesa() ? QStringLiteral("pagamento") : QStringLiteral("recebimento");
    const TField &conta = F("CONTA_ID");
    if (conta.isNull() || conta.asInteger() <= 0) {
        MostrarInformacao(QStringLiteral("Por favor informe a conta para ") + operacao);
        lkpConta->setFocus();
        return false;
    }
    // The value is checked with a split as well, although its control is disabled then; it may
    // still be zero or negative.
    if (F("VALOR").asMoney() <= Money()) {
        MostrarInformacao(QStringLiteral("O valor do ") + operacao + QStringLiteral(" deve ser maior que zero."));
        cedValor->setFocus();
        return false;
    }
    // A split line still in edit is posted first, so that GravarRateio works on the final lines.
    ProgramacaoData->mtbParcelaDiv.checkBrowseMode();
    GravarRateio();
    return true;
}

void TProgParcelaForm::btnSalvarClick()
{
    // Brings the text of the focused editor into the row before Validar reads it, as the value may
    // have been typed just before the click.
    DesfocarControleAtivo(this);
    setResult(0);
    if (!Validar())
        return;
    // The account's name shows in the schedule editor's grid.
    if (lkpConta->currentIndex() >= 0) {
        // Storing the name puts the row in edit mode even if nothing else was changed, so
        // ShowParcela will normally post an existing installment on every save with an account
        // selected.
        EditarDataSet(parcela());
        F("CONTA_NOME").setAsString(lkpConta->currentText());
    }
    // Only closes the dialog; posting the row is done by ShowParcela after the form is gone.
    done(1);
}
