/*
 * Lists the due items held in the module's mtbBaixaAutoResProg and lets the user choose an action
 * for each. The constructor builds the table and calls Carregar, which sorts the rows by due date
 * and puts a combo beside the ones that have actions. A choice is written into the module's row as
 * soon as it is made, so there is nothing left to collect when the dialog ends. VerProgramacoes
 * runs it modally and reports 1 or 2, which tells the caller whether to go on with those choices.
 */
#include "schedules/ui/TBaixaAutomaticaForm.h"

#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order here is also the order of the header captions in the constructor and of the texts
// built in Carregar; a new column must be added at the same place in all three, before colCount,
// which gives the number of columns.
enum Coluna { colTipo, colAcao, colConta, colFavorecido, colCategoria, colVencimento, colValor, colCount };

const QColor Vermelho(185, 0, 0);

QString textoTipo(int aTipo)
{
    switch (aTipo) {
    case taCReceber:
        return QStringLiteral("Conta a Receber");
    case taCPagar:
        return QStringLiteral("Conta a pagar");
    case 2:
        return QStringLiteral("Transferência para");
    case 3:
        return QStringLiteral("Transferência de");
    default:
        return QString();
    }
}

} // namespace

void AtribuirIdOuNulo(TField &aField, int anId)
{
    // Clearing first means that 0 or -1 leaves the field null instead of keeping the previous id.
    aField.clear();
    if (anId > 0)
        aField.setAsInteger(anId);
}

TBaixaAutomaticaForm::TBaixaAutomaticaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BaixaAutomaticaForm"));
    setWindowTitle(QStringLiteral("Baixa automática de programações"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(860, 420);

    auto *raiz = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("Programações com baixa automática"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbTitulo->setFont(f);
    lbInstrucao = new QLabel(
        QStringLiteral("Escolha abaixo a Ação para cada programação e então clique em Concluir para finalizar."), this);
    lbInstrucao->setObjectName(QStringLiteral("lbInstrucao"));
    raiz->addWidget(lbTitulo);
    raiz->addWidget(lbInstrucao);

    grdProgramacoes = new QTableWidget(0, colCount, this);
    grdProgramacoes->setObjectName(QStringLiteral("grdProgramacoes"));
    grdProgramacoes->setHorizontalHeaderLabels({QString(), QStringLiteral("Ação"), QStringLiteral("Conta"),
                                                QStringLiteral("Favorecido"), QStringLiteral("Categoria"),
                                                QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    grdProgramacoes->verticalHeader()->hide();
    grdProgramacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProgramacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProgramacoes->horizontalHeader()->setStretchLastSection(false);
    grdProgramacoes->setColumnWidth(colTipo, 120);
    grdProgramacoes->setColumnWidth(colAcao, 200);
    grdProgramacoes->setColumnWidth(colConta, 130);
    grdProgramacoes->setColumnWidth(colFavorecido, 150);
    grdProgramacoes->setColumnWidth(colCategoria, 150);
    grdProgramacoes->setColumnWidth(colVencimento, 90);
    grdProgramacoes->setColumnWidth(colValor, 90);
    raiz->addWidget(grdProgramacoes, 1);

    auto *botoes = new QHBoxLayout;
    btConcluir = TznButton::DialogButton(this, QStringLiteral("btConcluir"), QStringLiteral("Concluir"), 1, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btConcluir);
    botoes->addWidget(btCancelar);
    raiz->addLayout(botoes);

    // The rows are read while the form is being built, so the module must have filled its list
    // before this dialog is created.
    Carregar();
    // In the middle of the screen, above the other windows.
    if (const QScreen *tela = QApplication::primaryScreen()) {
        // The available geometry leaves out the taskbar. On a free area of 1920 x 1040 the centre
        // is (959, 519), so a window of 860 x 420 goes to (529, 309).
        const QRect r = tela->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

TDataSet &TBaixaAutomaticaForm::ds() const { return ProgramacaoData->mtbBaixaAutoResProg; }

// QDialog would end with 0 on Esc or on closing the window; ending with 2 makes both the same as
// "Cancelar".
void TBaixaAutomaticaForm::reject() { done(2); }

int TBaixaAutomaticaForm::VerProgramacoes()
{
    TBaixaAutomaticaForm form;
    return form.exec() == 1 ? 1 : 2;
}

QStringList TBaixaAutomaticaForm::Acoes(const QVariant &aTipo, int aParcela, int aFrequenciaId)
{
    if (!aTipo.isValid() || aTipo.isNull())
        return {};
    QString primeira;
    switch (aTipo.toInt()) {
    case taCReceber:
        primeira = QStringLiteral("Receber");
        break;
    case taCPagar:
        primeira = QStringLiteral("Pagar");
        break;
    case 2:
        primeira = QStringLiteral("Transferir");
        break;
    default:
        return {};
    }
    // The position in this list is the number stored in Acao, so the order must not change.
    // Skipping comes last, which keeps 0 and 1 in place when it is left out. It needs both values
    // to differ from 1: parcel 3 with frequency 2 gets three choices, parcel 1 with frequency 2
    // gets two.
    QStringList out{primeira, QStringLiteral("Não fazer nada")};
    if (aParcela != 1 && aFrequenciaId != 1)
        out << QStringLiteral("Pular p/ próximo vencimento");
    return out;
}

void TBaixaAutomaticaForm::Carregar()
{
    TDataSet &t = ds();
    // Rows in due-date order; each keeps its place in the table to write its action back.
    QList<QPair<QDate, int>> ordem;
    const int colVenc = t.fieldByName(QStringLiteral("Vencimento")).index();
    for (int r = 0; r < t.recordCount(); ++r)
        ordem.append({t.valueAt(r, colVenc).toDate(), r});
    // The sort is stable, so items due on the same day stay in the order of the dataset: rows 0, 1
    // and 2 due on the 10th, 5th and 5th are listed as 1, 2, 0.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    auto valor = [&t](int r, const char *campo) {
        return t.valueAt(r, t.fieldByName(QString::fromLatin1(campo)).index());
    };
    grdProgramacoes->setRowCount(int(ordem.size()));
    for (int i = 0; i < ordem.size(); ++i) {
        const int r = ordem[i].second;
        const QVariant tipo = valor(r, "Tipo");
        const bool vermelho = !tipo.isNull() && (tipo.toInt() == 1 || tipo.toInt() == 2 || tipo.toInt() == 4);
        // One text per column, in the order of Coluna; the action's text stays empty because the
        // combo covers that cell.
        const QStringList textos{textoTipo(tipo.toInt()), QString(), valor(r, "Conta").toString(),
                                 valor(r, "Favorecido").toString(), valor(r, "PlanContaStr").toString(),
                                 BrFormat::formatDate(valor(r, "Vencimento").toDate()),
                                 Money::fromDouble(valor(r, "Valor").toDouble()).toString(2)};
        for (int c = 0; c < colCount; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            if (c == colValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (vermelho)
                item->setForeground(Vermelho);
            grdProgramacoes->setItem(i, c, item);
        }
        const QStringList acoes = Acoes(tipo, valor(r, "Parcela").toInt(), valor(r, "Frequencia_ID").toInt());
        // Kinds for which Acoes offers nothing, such as 3 or a null kind, are listed without a
        // combo, and their Acao is left as it was.
        if (acoes.isEmpty())
            continue;
        auto *combo = new QComboBox(grdProgramacoes);
        combo->setObjectName(QStringLiteral("cbAcao%1").arg(i));
        combo->addItems(acoes);
        const int acao = valor(r, "Acao").toInt();
        // The stored action is selected before the signal is connected below, so filling the table
        // writes nothing to the dataset.
        combo->setCurrentIndex(acao >= 0 && acao < acoes.size() ? acao : 0);
        grdProgramacoes->setCellWidget(i, colAcao, combo);
        // The handler keeps r, the row in the dataset, and not i, the line in the sorted table.
        // Rows must therefore not be added, removed or reordered in the dataset while the dialog
        // is open, or the action would land on another item.
        kit::Ligar(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, r](int indice) {
            TDataSet &lista = ds();
            lista.moveTo(r);
            lista.edit();
            lista.fieldByName(QStringLiteral("Acao")).setAsInteger(indice);
            lista.post();
        });
    }
}
