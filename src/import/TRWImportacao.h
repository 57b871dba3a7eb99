#pragma once
// The Rendix Web XML export read into plain objects: the cash account, current accounts,
// credit cards with their invoices and payments, piggy banks, their transactions and the
// category tree. The data writer walks this model and notes the ids it gives back into it
// (IDInterno, FaturaIDInterno). The file comes from outside: it is read with Qt's stream
// reader straight into the model (no document is built or kept), no DTD or external entity
// is loaded, entity expansion and nesting are bounded. The reader holds no shared state.

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

struct TRwNo;  // what the reader gathered of one element's children (private to it)

// An owning list whose items keep their addresses while it lives.
template <class T>
class TRwLista
{
public:
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T *Items(int i) const { return m_items.at(size_t(i)).get(); }
    T *operator[](int i) const { return Items(i); }
    T *Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    void Clear() { m_items.clear(); }

    // Iterates over T* (mutable objects: the writer notes its ids in them).
    class const_iterator
    {
    public:
        using It = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(It it) : m_it(it) {}
        T *operator*() const { return m_it->get(); }
        const_iterator &operator++() { ++m_it; return *this; }
        bool operator==(const const_iterator &o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator &o) const { return m_it != o.m_it; }

    private:
        It m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

enum TRwTipoConta { tpcCaixa, tpcContaCorrente, tpcCofrinho, tpcCartaoCredito };

struct TRwLancamentoVinculado
{
    QString CodConta;
    QString FormaEfetivacao;
    QString CodLancamento;
};

class TRwLancamento
{
public:
    QString Tipo;               // the element's xsi:type
    QString CodConta;           // the account (or card) whose list holds it
    QString CodLancamento;
    QString CodLancDuplOriginal;  // a leading "-" removed
    QString NumParcela;
    QString Natureza;
    QString FormaEfetivacao;
    QString Efetivado;
    QString Complemento;
    QString HistoricoBancario;  // the category's descricaoHierarquica when blank
    QString NumDocumento;
    Money ValorPrevisto;
    Money ValorEfetivado;
    QDate DataVencimento;       // invalid: no date
    QDate DataEfetivacao;
    QDate DataRealizacao;
    QString CodCategoria;
    TRwLancamentoVinculado LancamentoVinculado;  // read for transfers only
    bool Importar = true;
    int FaturaIDInterno = 0;
    int IDInterno = 0;

    bool Receita() const;        // Natureza CREDITO
    bool Despesa() const;        // Natureza DEBITO
    bool Baixado() const;        // Efetivado TRUE (settled)
    bool Parcelado() const;      // Tipo LANCAMENTOPARCELADO
    bool Replicado() const;      // Tipo LANCAMENTOREPLICADO
    bool Transferencia() const;  // Tipo LANCAMENTOTRANSFERENCIA
};

class TRwLancamentosList : public TRwLista<TRwLancamento>
{
};

class TRWPagamento
{
public:
    QDate dataPagamento;
    Money valorPagoPagamento;
    QString codContaEfetivacao;
};

class TRWFatura
{
public:
    int Ano = 0;
    int Mes = 0;
    QString codFaturaCartaoCredito;
    Money valorPago;
    Money valorTotal;
    TRwLancamentosList Lancamentos;      // "lancamentosFatura"
    TRwLista<TRWPagamento> Pagamentos;   // at most one: the first of "pagamentos"
    int IDInterno = 0;
};

class TRwFaturasList : public TRwLista<TRWFatura>
{
};

class TRWCategoria
{
public:
    QString CodCategoriaLancamento;
    QString Descricao;
    QString Natureza;
    TRwLista<TRWCategoria> SubCategorias;
    int IDInterno = 0;

    bool Receita() const;  // Natureza CREDITO
    int Tipo() const { return Receita() ? 0 : 1; }
};

class TRWConta
{
public:
    explicit TRWConta(TRwTipoConta aTipo) : TipoConta(aTipo) {}
    virtual ~TRWConta() = default;
    TRWConta(const TRWConta &) = delete;
    TRWConta &operator=(const TRWConta &) = delete;

    QString CodConta;
    QDate DataHoraCriacao;
    Money SaldoAtual;
    Money SaldoFinal;
    Money Limite;
    Money SaldoNaCriacao;
    bool Cancelada = false;
    const TRwTipoConta TipoConta;
    TRwLancamentosList Lancamentos;
    TRwFaturasList Faturas;            // cards only
    int DiaVencimento = 0;             // cards only
    int DiaFechamentoFatura = 0;       // cards only
    QString Nome;                      // cards and piggy banks
    int IDInterno = 0;

    virtual QString GetNome() const = 0;
    // "Dinheiro", "Conta Corrente", "Poupança" or "Cartão de Crédito".
    QString TipoContaAsString() const;
    // The system's SubTipoConta: 0 cash, 1 current account, 2 card, 3 savings.
    int SubTipoInterno() const;
    // The transaction of Lancamentos with that code; nullptr when none.
    TRwLancamento *BuscarLancamento(const QString &aCodLancamento) const;

protected:
    friend class TRWImportacao;
    // Takes the account's fields from what its element gave (the common ones, then what the
    // class adds); its transactions and invoices are read already.
    virtual void Ler(const TRwNo &aNo);
};

class TRWCaixa : public TRWConta
{
public:
    TRWCaixa() : TRWConta(tpcCaixa) {}
    QString GetNome() const override;
};

class TRWContaCorrente : public TRWConta
{
public:
    TRWContaCorrente() : TRWConta(tpcContaCorrente) {}
    QString NumAgencia;
    QString NumConta;
    QString GetNome() const override;

protected:
    void Ler(const TRwNo &aNo) override;
};

class TRWCartaoCredito : public TRWConta
{
public:
    TRWCartaoCredito() : TRWConta(tpcCartaoCredito) {}
    QString GetNome() const override;

protected:
    void Ler(const TRwNo &aNo) override;
};

class TRWCofrinho : public TRWConta
{
public:
    TRWCofrinho() : TRWConta(tpcCofrinho) {}
    QString GetNome() const override;

protected:
    void Ler(const TRwNo &aNo) override;
};

class TRWImportacao
{
public:
    // Reads aXML with LerArquivo when it is not blank.
    explicit TRWImportacao(const QString &aXML = {});
    ~TRWImportacao();
    TRWImportacao(const TRWImportacao &) = delete;
    TRWImportacao &operator=(const TRWImportacao &) = delete;

    std::unique_ptr<TRWCaixa> Caixa;  // always present
    TRwLista<TRWContaCorrente> ContasCorrentes;
    TRwLista<TRWCartaoCredito> CartoesCredito;
    TRwLista<TRWCofrinho> Cofrinhos;
    TRwLista<TRWCategoria> Categorias;  // the top of the tree
    QString Arquivo;                    // the file read

    // Reads the file into a fresh model. A file that cannot be read or is not well-formed
    // raises EImportacao "O arquivo não é um XML válido (linha L, coluna C): reason" and
    // leaves the model empty; missing elements never raise.
    void LerArquivo(const QString &aXML);
    // Searched in the cash account, current accounts, piggy banks, cards; nullptr when none.
    TRWConta *BuscarConta(const QString &aCodConta) const;
    // The IDInterno of the category with that code, depth first; -1 when none.
    int BuscarIDInternoPorCodLancamento(const QString &aCodigo) const;
    // Clears Importar on the first transaction with code aCodLanc of the account aCodConta.
    void MarcarLancamentoTransfComoImportado(const QString &aCodLanc, const QString &aCodConta);

    // One line per account, invoice, payment, transaction and category, indented two blanks
    // per level: the kind, then name=value in the model's order (texts quoted, dates
    // yyyy-MM-dd, amounts with a point). Every line ends with "\n".
    QString Dump() const;

    // The deepest element nesting read; deeper files are refused rather than recursed into.
    static constexpr int MaxProfundidade = 256;
    // Characters one entity reference may expand to.
    static constexpr int LimiteExpansaoEntidade = 4096;

private:
    void Limpar();
};
