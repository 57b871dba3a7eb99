#pragma once
// The screen of a pivot table (TModeloPivo): the row fields as the first columns, an
// outer field's cell spanning the rows of its run, the grand-total caption spanning the
// row-field columns, horizontal lines between rows only. Printed as its model (a table).

#include <QTableView>

class TModeloPivo;

class TGradePivo : public QTableView
{
    Q_OBJECT
public:
    explicit TGradePivo(QWidget *parent = nullptr);

    void SetModelo(TModeloPivo *aModelo);
    TModeloPivo *Modelo() const { return FModelo; }
    // Columns as wide as their texts (the total's caption included).
    void AjustarColunas();

private:
    void aplicarVaos();

    TModeloPivo *FModelo = nullptr;
};
