#pragma once
// The row classes of the previous generation's tables and the row lists that reorder or
// complete a table's rows before they are written.

#include "data/Relations.Table.h"

#define TALVORO_RELACAO(Classe)                                                       \
    class Classe : public TRelation                                                   \
    {                                                                                 \
    public:                                                                           \
        Classe(fb::Database *AnIBDatabase = nullptr, fb::Transaction *AnIBTransaction = nullptr); \
        QString NomeTabela() const override;                                          \
        void AdicionarPadroes() override;                                             \
    };

TALVORO_RELACAO(TRelPontencial)
TALVORO_RELACAO(TRelCatCliente)
TALVORO_RELACAO(TRelCargo)
TALVORO_RELACAO(TRelTipoConta)
TALVORO_RELACAO(TRelTipoDoc)
TALVORO_RELACAO(TRelTipoPagamento)
TALVORO_RELACAO(TRelEstado)
TALVORO_RELACAO(TRelCidade)
TALVORO_RELACAO(TRelMoeda)
TALVORO_RELACAO(TRelFaturaConta)
TALVORO_RELACAO(TRelCCusto)
TALVORO_RELACAO(TRelPlanConta)
TALVORO_RELACAO(TRelLancamentoDiv)
TALVORO_RELACAO(TRelProgramacaoDiv)
TALVORO_RELACAO(TRelConta)
TALVORO_RELACAO(TRelEmpresa)
TALVORO_RELACAO(TRelCliente)
TALVORO_RELACAO(TRelLancamento)
TALVORO_RELACAO(TRelProgramacao)
TALVORO_RELACAO(TRelTrasferencia)
TALVORO_RELACAO(TRelHistoricoProg)

#undef TALVORO_RELACAO

// The chart: the two roots first, then every account after its parent.
class TRelsPlanConta : public TRelations
{
public:
    void Order() override;
};

// Cost centres: the top level first, then every centre after its parent; a negative parent
// is not written.
class TRelsCCusto : public TRelations
{
public:
    void Order() override;
};

// Schedules: the old frequency, status and instalment codes in today's terms.
class TRelsProgramacao : public TRelations
{
public:
    void Order() override;
};

// Scheduled transfers: the old frequency code in today's terms.
class TRelsTransferencia : public TRelations
{
public:
    void Order() override;
};

// The old frequency code 0..11 as the id of a standard frequency (1..12); null otherwise.
QVariant FrequenciaIdDoCodigo(qint64 aCodigo);
