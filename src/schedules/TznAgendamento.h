#pragma once
// The plain objects of the schedules: one schedule (TznAgendamento), a group of schedules
// made from others (TznGrupoAgendamentos), and the codes stored in the schedule tables.

#include "data/Money.h"
#include "data/TznEntity.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class TConta;
class TCentroDeCusto;
class TFrequencia;
class TPessoa;
class TPlanoDeConta;

// PROGRAMACAO.TIPO and the TIPO of the schedule views (transfers appear as 2 and 3, card
// invoices as 4 and 5).
enum TznTipoAgendamento : quint8 {
    taCReceber = 0,
    taCPagar = 1,
    taTransfOrigem = 2,
    taTransfDestino = 3,
    taTransfFatOrigem = 4,
    taTransfFatDestino = 5
};

// PROGRAMACAO.STATUS and TRANSFERENCIA.STATUS.
enum TStatusAgendamento { saAberto = 0, saQuitado = 1, saCancelado = 2 };

// One PROGRAMACAO row. It owns its account, payee, category and cost centre; the frequency
// is shared with the categories module's cache, which keeps a rule alive for as long as a
// schedule holds it (the cache may be reloaded meanwhile).
class TznAgendamento : public TznEntity
{
public:
    // Installment 1 of 1, open, every reference -1.
    static std::unique_ptr<TznAgendamento> Create(int anId, TznTipoAgendamento aTipo);
    // The kind with that number, unchecked.
    static TznTipoAgendamento GetTipo(int aTipoInt) { return static_cast<TznTipoAgendamento>(aTipoInt); }
    ~TznAgendamento() override;

    bool Despesa() const { return Tipo == taCPagar; }
    bool Receita() const { return Tipo == taCReceber; }

    TznTipoAgendamento Tipo = taCReceber;
    std::unique_ptr<TConta> Conta;
    // Owned like the others; held so that this header needs no person class.
    std::shared_ptr<TPessoa> Favorecido;
    std::shared_ptr<TFrequencia> Frequencia;
    std::unique_ptr<TPlanoDeConta> PlanoDeConta;
    std::unique_ptr<TCentroDeCusto> CentroDeCusto;
    int Numero = 0;
    QString NumeroDoc;
    QDate Vencimento;
    Money Valor;
    QString Descricao;
    QString Observacao;
    int TipoPgtoId = -1;
    int TipoDocId = -1;
    QString TipoDocNome;
    QString Titular;
    int TitTipoPessoa = 0;
    QString TitCPFCNPJ;
    int BancoId = -1;
    QString BancoNome;
    QString Agencia;
    QString NumConta;
    int OrigemId = 0;
    int Status = saAberto;
    QDate Competencia;
    QDate Emissao;
    Money Multa;  // percent
    Money Juros;  // percent
    int CalcJuros = 0;
    int QtdeParcelas = 1;
    int NumParcela = 1;
    int Parcela = 0;
    int TemParcela = 0;
    int ProgramacaoId = -1;
    int BaixaAutomatica = 0;
    int ResponsavelId = -1;
    int CongelarBaixaAuto = 0;
    int TemDividido = 0;
    QString DescExtra;

    // PROGRAMACAO.ORIGEM, read and written back by the loader only.
    int Origem() const { return FOrigem; }
    void setOrigem(int v) { FOrigem = quint8(v); }

private:
    friend class TznEntity;
    TznAgendamento();
    quint8 FOrigem = 0;
};

using TListaAgendamentos = std::vector<std::unique_ptr<TznAgendamento>>;

// A group of schedules that replaced others (PROGRAMACAO_GRUPO; its GUID is the GID). Both
// lists own their schedules. AgendamentosOrigem stays absent until a loader gives it one.
class TznGrupoAgendamentos : public TznEntity
{
public:
    std::unique_ptr<TListaAgendamentos> AgendamentosOrigem;
    std::unique_ptr<TListaAgendamentos> AgendamentosNovos;

protected:
    void Initialize() override;

private:
    friend class TznEntity;
    TznGrupoAgendamentos() = default;
};
