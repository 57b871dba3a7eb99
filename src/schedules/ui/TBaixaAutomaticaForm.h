#pragma once
// "Baixa automática de programações": the due items marked for automatic settlement, listed
// by the schedules module in mtbBaixaAutoResProg, each with the action the user picks (Acao:
// 0 settle, 1 do nothing and freeze, 2 skip to the next due date). The module carries the
// actions out on 1.

#include <QDialog>

class QComboBox;
class QLabel;
class QTableWidget;
class TDataSet;
class TField;
class TznButton;

// Clears the field, then sets it to anId when anId > 0: a missing reference is stored null.
void AtribuirIdOuNulo(TField &aField, int anId);

class TBaixaAutomaticaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaixaAutomaticaForm(QWidget *parent = nullptr);

    // 1 on "Concluir", 2 on "Cancelar" or when the window is closed.
    static int VerProgramacoes();

    // The choices of a row: its captions, their index being the value stored.
    static QStringList Acoes(const QVariant &aTipo, int aParcela, int aFrequenciaId);

    QLabel *lbTitulo;
    QLabel *lbInstrucao;
    QTableWidget *grdProgramacoes;
    TznButton *btConcluir;
    TznButton *btCancelar;

    void reject() override;

private:
    void Carregar();
    TDataSet &ds() const;
};
