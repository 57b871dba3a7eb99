/*
 * Lets the user divide an amount over several lines. The lines live in the caller's dataset,
 * FDataSet, while mtbRateioTemp buffers the one line shown in the detail editors. NovaLinha or
 * EditarLinha fills the buffer, btAdicionarClick copies it to FDataSet and posts, and Recalcular
 * then refreshes totals and grid from FDataSet. FResto links the two sides: Recalcular computes it
 * and NovaLinha proposes it as the next value, so the first must run before the second. btOKClick
 * compares the totals before closing.
 */
#include "accounts/ui/TRateioValoresForm.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/ui/TRateioOpcaoForm.h"

#include "app/App.Consts.h"
#include "data/Abort.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor CorVermelha(185, 0, 0);
// The part after the semicolon formats negative values, which show in parentheses instead of with
// a minus sign.
const QString FormatoValor = QStringLiteral("#,#,#0.00;(#,#,#0.00)");

// The order must match the header labels, the column count of 6 given to tbvRateio and the textos
// list in PreencherGrade.
enum Coluna { colBotoes, colPlanConta, colCCusto, colDescricao, colNumeroDoc, colValor };

// findField returns null for a column the dataset lacks, and the cell is then left blank.
QString campoTexto(TDataSet &ds, int row, const char *nome)
{
    const TField *f = ds.findField(QString::fromLatin1(nome));
    return f ? ds.displayTextAt(row, f->index()) : QString();
}

Money campoValor(TDataSet &ds, int row)
{
    const QVariant v = ds.valueAt(row, ds.fieldByName(QStringLiteral("Valor")).index());
    return v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money();
}

} // namespace

// FDataSet is still null after construction; it must be set before the dialog is shown or
// Recalcular is called, as EditarRateio does.
TRateioValoresForm::TRateioValoresForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RateioValoresForm"));
    setWindowTitle(QStringLiteral("Rateio dos valores"));
    resize(640, 460);

    mtbRateioTemp.setObjectName(QStringLiteral("mtbRateioTemp"));
    mtbRateioTemp.addField(QStringLiteral("ID"), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("PlanContaId"), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("CCustoId"), ftInteger);
    // The sizes of Descricao and NumeroDoc, 100 and 20, equal the maximum lengths set on their
    // editors; change them together.
    mtbRateioTemp.addField(QStringLiteral("Descricao"), ftString, 100);
    mtbRateioTemp.addField(QStringLiteral("Valor"), ftFloat).setDisplayFormat(FormatoValor);
    mtbRateioTemp.addField(QStringLiteral("NumeroDoc"), ftString, 20);
    mtbRateioTemp.addField(QStringLiteral("TipoDocID"), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("TipoDoc"), ftString, 50);

    auto *layout = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont fonteTitulo = lbTitle->font();
    fonteTitulo.setPointSize(fonteTitulo.pointSize() + 3);
    lbTitle->setFont(fonteTitulo);
    layout->addWidget(lbTitle);

    auto *totais = new QGridLayout;
    lbLancamento = new QLabel(this);
    lbLancamento->setObjectName(QStringLiteral("lbLancamento"));
    lbTotalLanc = new QLabel(this);
    lbTotalLanc->setObjectName(QStringLiteral("lbTotalLanc"));
    lbTotalRateioCaption = new QLabel(QStringLiteral("Total do Rateio"), this);
    lbTotalRateioCaption->setObjectName(QStringLiteral("lbTotalRateioCaption"));
    lbTotalRateio = new QLabel(this);
    lbTotalRateio->setObjectName(QStringLiteral("lbTotalRateio"));
    lbDiferenca = new QLabel(QStringLiteral("Diferença"), this);
    lbDiferenca->setObjectName(QStringLiteral("lbDiferenca"));
    lbDifValor = new QLabel(this);
    lbDifValor->setObjectName(QStringLiteral("lbDifValor"));
    totais->addWidget(lbLancamento, 0, 0);
    totais->addWidget(lbTotalLanc, 1, 0);
    totais->addWidget(lbTotalRateioCaption, 0, 1);
    totais->addWidget(lbTotalRateio, 1, 1);
    totais->addWidget(lbDiferenca, 0, 2);
    totais->addWidget(lbDifValor, 1, 2);
    layout->addLayout(totais);

    tbvRateio = new QTableWidget(0, 6, this);
    tbvRateio->setObjectName(QStringLiteral("tbvRateio"));
    tbvRateio->setHorizontalHeaderLabels({QString(), TermoCategoria, QStringLiteral("Centro de Custos"),
                                          QStringLiteral("Descrição"), QStringLiteral("Num. Doc."),
                                          QStringLiteral("Valor")});
    tbvRateio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvRateio->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbvRateio->verticalHeader()->hide();
    tbvRateio->horizontalHeader()->setSectionResizeMode(colDescricao, QHeaderView::Stretch);
    layout->addWidget(tbvRateio, 1);

    pnRateioDetalhe = new QWidget(this);
    pnRateioDetalhe->setObjectName(QStringLiteral("pnRateioDetalhe"));
    auto *det = new QGridLayout(pnRateioDetalhe);
    lbPlanoConta = new QLabel(TermoCategoria, pnRateioDetalhe);
    lkpPlanoConta = new TkxDBExtLookupComboBox(pnRateioDetalhe);
    lkpPlanoConta->setObjectName(QStringLiteral("lkpPlanoConta"));
    lbPlanoConta->setBuddy(lkpPlanoConta);
    lbCCusto = new QLabel(QStringLiteral("Centro de Custos"), pnRateioDetalhe);
    lkpCCusto = new TkxDBExtLookupComboBox(pnRateioDetalhe);
    lkpCCusto->setObjectName(QStringLiteral("lkpCCusto"));
    lbCCusto->setBuddy(lkpCCusto);
    lbDescricao = new QLabel(QStringLiteral("Descrição"), pnRateioDetalhe);
    edtDescricao = new QLineEdit(pnRateioDetalhe);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    lbDescricao->setBuddy(edtDescricao);
    lbValor = new QLabel(QStringLiteral("Valor"), pnRateioDetalhe);
    cedValor = new QLineEdit(pnRateioDetalhe);
    cedValor->setObjectName(QStringLiteral("cedValor"));
    lbValor->setBuddy(cedValor);
    lbNumeroDoc = new QLabel(QStringLiteral("Num. Doc."), pnRateioDetalhe);
    edtNumeroDoc = new QLineEdit(pnRateioDetalhe);
    edtNumeroDoc->setObjectName(QStringLiteral("edtNumeroDoc"));
    edtNumeroDoc->setMaxLength(20);
    lbNumeroDoc->setBuddy(edtNumeroDoc);
    btAdicionar = new TznButton(QStringLiteral("Adicionar"), pnRateioDetalhe);
    btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
    btDescartar = new TznButton(QStringLiteral("Descartar"), pnRateioDetalhe);
    btDescartar->setObjectName(QStringLiteral("btDescartar"));
    det->addWidget(lbPlanoConta, 0, 0);
    det->addWidget(lkpPlanoConta, 1, 0);
    det->addWidget(lbCCusto, 0, 1);
    det->addWidget(lkpCCusto, 1, 1);
    det->addWidget(lbDescricao, 0, 2);
    det->addWidget(edtDescricao, 1, 2);
    det->addWidget(lbValor, 0, 3);
    det->addWidget(cedValor, 1, 3);
    det->addWidget(lbNumeroDoc, 0, 4);
    det->addWidget(edtNumeroDoc, 1, 4);
    det->addWidget(btAdicionar, 1, 5);
    det->addWidget(btDescartar, 1, 6);
    det->setColumnStretch(0, 2);
    det->setColumnStretch(2, 2);
    layout->addWidget(pnRateioDetalhe);

    pnEditar = new QWidget(this);
    pnEditar->setObjectName(QStringLiteral("pnEditar"));
    auto *editar = new QHBoxLayout(pnEditar);
    editar->setContentsMargins(0, 0, 0, 0);
    btEditarRateio = new TznButton(QStringLiteral("Editar Rateio"), pnEditar);
    btEditarRateio->setObjectName(QStringLiteral("btEditarRateio"));
    editar->addWidget(btEditarRateio);
    editar->addStretch();
    layout->addWidget(pnEditar);

    auto *botoes = new QHBoxLayout;
    // Results of 0 leave the closing to the click handlers; of these three, only Cancelar carries
    // a result, 2. None is a default or cancel button, because Enter and Escape mean different
    // things inside and outside the detail panel and keyPressEvent sorts them out.
    btLimpar = TznButton::DialogButton(this, QStringLiteral("btLimpar"), QStringLiteral("Limpar rateio"), 0, daNone);
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), 0, daNone);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daNone);
    botoes->addWidget(btLimpar);
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    layout->addLayout(botoes);

    // These bindings tie the editors to the buffer, not to the caller's lines. lkpCCusto has none
    // and is hidden in showEvent.
    kit::LigarArvore(lkpPlanoConta, mtbRateioTemp, QStringLiteral("PlanContaId"));
    kit::LigarTexto(edtDescricao, mtbRateioTemp, QStringLiteral("Descricao"));
    kit::LigarValor(cedValor, mtbRateioTemp, QStringLiteral("Valor"));
    kit::LigarTexto(edtNumeroDoc, mtbRateioTemp, QStringLiteral("NumeroDoc"));

    kit::Ligar(btAdicionar, &QAbstractButton::clicked, this, [this] { btAdicionarClick(); });
    kit::Ligar(btDescartar, &QAbstractButton::clicked, this, [this] { btDescartarClick(); });
    kit::Ligar(btEditarRateio, &QAbstractButton::clicked, this, [this] {
        // With no row selected the first line is taken; with an empty grid, item returns null and
        // nothing happens. The ID is read from the category cell because the button column holds a
        // widget and no item.
        const int row = tbvRateio->currentRow() >= 0 ? tbvRateio->currentRow() : 0;
        if (QTableWidgetItem *it = tbvRateio->item(row, colPlanConta))
            EditarLinha(it->data(Qt::UserRole).toInt(), nullptr);
    });
    kit::Ligar(btLimpar, &QAbstractButton::clicked, this, [this] { btLimparClick(); });
    kit::Ligar(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
    kit::Ligar(tbvRateio, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        QTableWidgetItem *it = tbvRateio->item(row, colPlanConta);
        if (!it)
            return;
        // The double-clicked column picks the editor to focus: Valor goes to cedValor, while a
        // column not listed here, such as Num. Doc., passes null and EditarLinha uses the category
        // lookup.
        QWidget *foco = col == colCCusto ? static_cast<QWidget *>(lkpCCusto)
            : col == colDescricao         ? static_cast<QWidget *>(edtDescricao)
            : col == colValor             ? static_cast<QWidget *>(cedValor)
                                          : nullptr;
        EditarLinha(it->data(Qt::UserRole).toInt(), foco);
    });
}

TRateioValoresForm::~TRateioValoresForm() = default;

int TRateioValoresForm::EditarRateio(TDataSet &aDataSource, const QString &anOrigem, int anOrigemId,
                                     const QString &aRelFieldName, int aPlanContaId, int /*aCCustoId*/,
                                     Money aValor, Money &ValorFinal, bool Despesa, bool PodeLimpar)
{
    TRateioValoresForm form;
    form.FDataSet = &aDataSource;
    form.FValorFinal = aValor;
    form.FOrigem = anOrigem;
    form.FOrigemId = anOrigemId;
    form.FRelFieldName = aRelFieldName;
    form.FDespesa = Despesa;
    aDataSource.checkBrowseMode();
    // Comes before NovaLinha, which needs FResto: with aValor 100 and no lines, the first line is
    // proposed at 100.
    form.Recalcular();
    form.mtbRateioTemp.open();
    if (aDataSource.isEmpty()) {
        form.NovaLinha();
        if (aPlanContaId > 0)
            form.mtbRateioTemp.fieldByName(QStringLiteral("PlanContaId")).setAsInteger(aPlanContaId);
    }
    // This visibility is also read by btOKClick, to decide whether a split may end with no lines.
    form.btLimpar->setVisible(PodeLimpar);
    const int resultado = form.exec();
    // FValorFinal still holds aValor unless btOKClick replaced it. Any result other than 1, such
    // as QDialog's 0 when the window is closed from its frame, is reported as 2.
    ValorFinal = form.FValorFinal;
    return resultado == 1 ? 1 : 2;
}

void TRateioValoresForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        if (event->spontaneous())
            return;
        const bool semLinhas = FDataSet->isEmpty();
        ExibirDetalhe(semLinhas);
        // This edition shows no cost centres: the description takes their place.
        lkpCCusto->hide();
        lbCCusto->hide();
        tbvRateio->setColumnHidden(colCCusto, true);
        lbPlanoConta->setText(TermoCategoria);
        lbLancamento->setText(QStringLiteral("Total do ") + FOrigem);
        lbTitle->setText(QStringLiteral("Valores do Rateio do ") + FOrigem);
        if (CategoriaAux)
            TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, FDespesa);
        if (TField *f = mtbRateioTemp.active() ? mtbRateioTemp.findField(QStringLiteral("PlanContaId")) : nullptr)
            if (!f->isNull())
                lkpPlanoConta->SetEditValue(f->asInteger());
        if (pnRateioDetalhe->isVisible())
            lkpPlanoConta->setFocus();
    });
}

// The detail panel and the Editar Rateio panel exclude each other, and the buttons on the rows are
// shown only together with the detail panel.
void TRateioValoresForm::ExibirDetalhe(bool aExibir)
{
    pnRateioDetalhe->setVisible(aExibir);
    pnEditar->setVisible(!aExibir);
    tbvRateio->setColumnHidden(colBotoes, !aExibir);
}

// Must follow every change to FDataSet, since totals, FResto and grid are all rebuilt from it.
// With a value of 100 and lines of 60 and 25, the total is 85 and FResto 15; lines of 60 and 50
// give -10. The difference shows, with a red caption, whenever FResto is not zero.
void TRateioValoresForm::Recalcular()
{
    FTotalRateio = Money();
    for (int i = 0; i < FDataSet->recordCount(); ++i)
        FTotalRateio += campoValor(*FDataSet, i);
    FResto = FValorFinal - FTotalRateio;
    lbTotalLanc->setText(FValorFinal.toDisplay());
    lbTotalRateio->setText(FTotalRateio.toDisplay());
    lbDifValor->setText(FResto.toDisplay());
    const bool diferente = !FResto.isZero();
    lbDiferenca->setVisible(diferente);
    lbDifValor->setVisible(diferente);
    QPalette pal = lbDiferenca->palette();
    pal.setColor(QPalette::WindowText, diferente ? CorVermelha : palette().color(QPalette::WindowText));
    lbDiferenca->setPalette(pal);
    PreencherGrade();
}

// Rebuilds the whole grid; the table owns the items and cell widgets given to it. Cells and button
// handlers carry the line's ID rather than its row number, so they still find the line if rows
// move.
void TRateioValoresForm::PreencherGrade()
{
    TDataSet &ds = *FDataSet;
    tbvRateio->setRowCount(ds.recordCount());
    const int colId = ds.fieldByName(QStringLiteral("ID")).index();
    for (int i = 0; i < ds.recordCount(); ++i) {
        const int id = ds.valueAt(i, colId).toInt();
        const Money valor = campoValor(ds, i);
        const QStringList textos{QString(), campoTexto(ds, i, "PlanContaStr"), campoTexto(ds, i, "CCustoStr"),
                                 campoTexto(ds, i, "Descricao"), campoTexto(ds, i, "NumeroDoc"), valor.toDisplay()};
        // Starts at 1 because column 0 gets the button panel; the empty first entry of textos
        // keeps its indexes equal to the column numbers.
        for (int c = colPlanConta; c <= colValor; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            if (c == colValor)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (valor < Money())
                it->setForeground(CorVermelha);
            it->setData(Qt::UserRole, id);
            tbvRateio->setItem(i, c, it);
        }
        const TznBotoesDeLinha linha = CriarBotoesDeLinha(tbvRateio);
        kit::Ligar(linha.editar, &QAbstractButton::clicked, this, [this, id] { EditarLinha(id, nullptr); });
        kit::Ligar(linha.apagar, &QAbstractButton::clicked, this, [this, id] { ApagarLinha(id); });
        tbvRateio->setCellWidget(i, colBotoes, linha.painel);
    }
}

// Starts a fresh line in the buffer, dropping whatever was being typed. ID is left unset, which is
// how btAdicionarClick recognises a new line.
void TRateioValoresForm::NovaLinha()
{
    if (mtbRateioTemp.state() != dsBrowse && mtbRateioTemp.state() != dsInactive)
        mtbRateioTemp.cancel();
    mtbRateioTemp.close();
    mtbRateioTemp.open();
    mtbRateioTemp.append();
    // Proposes what is still missing: 40 when 60 of 100 is assigned, 0 when all is, a negative
    // amount when the lines exceed the value.
    mtbRateioTemp.fieldByName(QStringLiteral("Valor")).setAsMoney(FResto);
    btAdicionar->setText(QStringLiteral("Adicionar"));
}

// Copies a posted line into the buffer; until btAdicionarClick runs, FDataSet only has its cursor
// moved to that line. An ID that is no longer there leaves the editors as they are.
void TRateioValoresForm::EditarLinha(int aLinhaId, QWidget *aFoco)
{
    TDataSet &ds = *FDataSet;
    if (!ds.locate(QStringLiteral("ID"), aLinhaId))
        return;
    ExibirDetalhe(true);
    mtbRateioTemp.close();
    mtbRateioTemp.open();
    mtbRateioTemp.append();
    mtbRateioTemp.fieldByName(QStringLiteral("ID")).setAsInteger(aLinhaId);
    const TField &pc = ds.fieldByName(QStringLiteral("PlanConta_ID"));
    if (!pc.isNull() && pc.asInteger() > 0)
        mtbRateioTemp.fieldByName(QStringLiteral("PlanContaId")).setAsInteger(pc.asInteger());
    mtbRateioTemp.fieldByName(QStringLiteral("Valor")).setAsMoney(ds.fieldByName(QStringLiteral("Valor")).asMoney());
    mtbRateioTemp.fieldByName(QStringLiteral("Descricao"))
        .setAsString(ds.fieldByName(QStringLiteral("Descricao")).asString());
    mtbRateioTemp.fieldByName(QStringLiteral("NumeroDoc"))
        .setAsString(ds.fieldByName(QStringLiteral("NumeroDoc")).asString());
    btAdicionar->setText(QStringLiteral("Atualizar"));
    (aFoco ? aFoco : lkpPlanoConta)->setFocus();
}

void TRateioValoresForm::btAdicionarClick()
{
    TDataSet &ds = *FDataSet;
    if (mtbRateioTemp.state() == dsInsert || mtbRateioTemp.state() == dsEdit)
        mtbRateioTemp.post();
    const TField &id = mtbRateioTemp.fieldByName(QStringLiteral("ID"));
    // A buffer row from EditarLinha has an ID, say 17, and leads to locate and edit; one from
    // NovaLinha has a null ID and leads to append. The button's caption plays no part in this.
    const bool nova = id.isNull() || id.asInteger() <= 0;
    if (nova) {
        ds.append();
        ds.fieldByName(FRelFieldName).setAsInteger(FOrigemId);
    } else {
        // The cursor may have moved since EditarLinha, so the line is located again; if it is
        // gone, nothing is written.
        if (!ds.locate(QStringLiteral("ID"), id.asInteger()))
            return;
        ds.edit();
    }
    // A line without a category is stored without one (0 would break the foreign key).
    const TField &pc = mtbRateioTemp.fieldByName(QStringLiteral("PlanContaId"));
    if (pc.isNull() || pc.asInteger() <= 0)
        ds.fieldByName(QStringLiteral("PlanConta_ID")).clear();
    else
        ds.fieldByName(QStringLiteral("PlanConta_ID")).setAsInteger(pc.asInteger());
    ds.fieldByName(QStringLiteral("Valor")).setAsMoney(mtbRateioTemp.fieldByName(QStringLiteral("Valor")).asMoney());
    ds.fieldByName(QStringLiteral("Descricao"))
        .setAsString(mtbRateioTemp.fieldByName(QStringLiteral("Descricao")).asString());
    ds.fieldByName(QStringLiteral("NumeroDoc"))
        .setAsString(mtbRateioTemp.fieldByName(QStringLiteral("NumeroDoc")).asString());
    try {
        ds.post();
    } catch (const EAbort &) {
        // The dataset refused the line and told the user why; the line stays in the editor.
        ds.cancel();
        // The buffer was posted above, so it goes back to edit state for the user to correct it.
        // Its ID is kept, so the next try takes the same branch, new or existing.
        mtbRateioTemp.edit();
        return;
    }
    Recalcular();
    NovaLinha();
    lkpPlanoConta->setFocus();
}

// Discards only the buffer: a line under edit keeps its posted values, and the editors move on to
// a new line.
void TRateioValoresForm::btDescartarClick()
{
    NovaLinha();
    lkpPlanoConta->setFocus();
}

void TRateioValoresForm::ApagarLinha(int aLinhaId)
{
    // Only an answer of 6 goes ahead; here and in btLimparClick any other leaves the lines as they
    // are.
    if (ConfirmarPadraoNao(QStringLiteral("Tem certeza que quer apagar o item atual?")) != 6)
        return;
    if (FDataSet->locate(QStringLiteral("ID"), aLinhaId))
        FDataSet->deleteRecord();
    Recalcular();
    // The buffer may hold the line just deleted, so it is replaced by a new one, whose proposed
    // value includes the freed amount: deleting 25 from 60 + 25 of 100 proposes 40.
    NovaLinha();
}

void TRateioValoresForm::btLimparClick()
{
    if (ConfirmarPadraoNao(QStringLiteral("Tem certeza que quer apagar todos os itens  do rateio?")) != 6)
        return;
    FDataSet->first();
    while (!FDataSet->isEmpty())
        FDataSet->deleteRecord();
    Recalcular();
    ExibirDetalhe(true);
    NovaLinha();
}

// Compares posted lines only; what is still in the detail editors is not counted.
void TRateioValoresForm::btOKClick()
{
    const bool temLinhas = !FDataSet->isEmpty();
    // isVisibleTo tells whether EditarRateio hid the button, regardless of the dialog itself being
    // on screen. The block is skipped only when there are no lines and clearing is not allowed,
    // which leads to the message at the end.
    if (btLimpar->isVisibleTo(this) || temLinhas) {
        // Having no lines counts as no split and closes with 1 and the value unchanged, even
        // though the total is 0.
        if (FTotalRateio == FValorFinal || !temLinhas) {
            done(1);
            return;
        }
        // With a value of 100 and lines adding up to 85, an answer of 1 makes 85 the final value;
        // any other keeps the dialog open.
        if (TRateioOpcaoForm::ConfirmarRateio(FOrigem) == 1) {
            FValorFinal = FTotalRateio;
            done(1);
        }
        return;
    }
    MostrarInformacao(QStringLiteral("Este lançamento é originado de um Agendamento com Rateio.\r\n\r\n"
                                     "Para continuar sem o Rateio é preciso limpar o mesmo no Agendamento."));
}

bool TRateioValoresForm::FocoNoDetalhe() const
{
    // focusWidget remembers the child that last had the focus, so the visibility test keeps a
    // hidden panel from claiming the key.
    const QWidget *f = focusWidget();
    return f && pnRateioDetalhe->isVisible() && pnRateioDetalhe->isAncestorOf(f);
}

// Enter adds the line when the focus is in the detail panel and acts as OK elsewhere; Escape
// discards the line or cancels with 2. Both return before QDialog's own handler, which would
// reject with 0 on Escape.
void TRateioValoresForm::keyPressEvent(QKeyEvent *event)
{
    kit::Protegido([&] {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter || event->key() == Qt::Key_Escape) {
            if (FocoNoDetalhe()) {
                enter ? btAdicionarClick() : btDescartarClick();
            } else if (enter) {
                btOKClick();
            } else {
                done(2);
            }
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
