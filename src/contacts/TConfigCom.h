#pragma once
// Options of the sales and purchase items of other editions: whether an item may repeat in
// an order. Nothing in this edition reads or changes them.

enum TCompProdutosMov { cpmNaoRepete, cpmPodeRepetir, cpmPerguntaSeRepete };

class TConfigCom
{
public:
    TCompProdutosMov PVComportamentoItens = cpmNaoRepete;
    TCompProdutosMov PCComportamentoItens = cpmNaoRepete;
};

// The one instance, alive for the whole run.
extern TConfigCom ConfigCom;
