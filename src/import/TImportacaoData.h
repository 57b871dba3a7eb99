#pragma once
// The import data module: a bank or card statement (OFX, OFC, QIF, CSV or the text layout)
// into transactions of one account, or of one card invoice. Lines that match a transaction
// the account already held are kept back for the user to choose in the duplicates dialog;
// categories, cost centres and payees are proposed from earlier transactions with a
// similar description. The file's lines are written all or none, in one transaction; the
// lines confirmed in the duplicates dialog are a second one.

#include "data/DataSet.h"
#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TImportacaoCSV;
class TImportacaoOFC;
class TImportacaoOFX;
class TImportacaoQIF;
class TImportacaoTxt;
class TIBQuery;
class TRWConta;
class TRWImportacao;
class TRwLancamento;
class TRwLancamentosList;

// Set when the user confirms the cancel of a Rendix Web import (cleared when one starts): a
// stage of the writer stops at its next item.
extern bool ImportacaoCancelada;

// One stage of the Rendix Web writer as a queue of small steps (an item each: a category,
// an invoice, a transaction, a schedule), so that the wizard can run it in slices from the
// main loop and repaint between them. A step may queue further steps to run right after
// it. The reader the stage was made from must outlive it.
class TEtapaRendixWeb
{
public:
    using Passo = std::function<void()>;

    void Adicionar(Passo aPasso) { FPassos.push_back(std::move(aPasso)); }
    // From inside a step: runs after the current step, before the rest (in call order).
    void Seguir(Passo aPasso) { FSeguintes.push_back(std::move(aPasso)); }
    // Run when the stage stops before its end (cancelled or failed): drops what it holds.
    void AoInterromper(std::function<void()> aLimpeza) { FLimpezas.push_back(std::move(aLimpeza)); }

    // Runs up to aMaxPassos steps (0: all). True while steps remain; false when the stage
    // ended or was cancelled. A step's error runs the clean-ups and is raised again.
    bool ExecutarFatia(int aMaxPassos);
    // Every step; true when the stage ran to its end, false when it was cancelled.
    bool ExecutarTudo();

    bool Concluida() const { return FPassos.empty() && !FCancelada; }
    bool Cancelada() const { return FCancelada; }
    int Feitos() const { return FFeitos; }
    int Total() const { return FFeitos + int(FPassos.size()); }

private:
    void Interromper();

    std::deque<Passo> FPassos;
    std::vector<Passo> FSeguintes;
    std::vector<std::function<void()>> FLimpezas;
    int FFeitos = 0;
    bool FCancelada = false;
};

// The stages of the Rendix Web writer, in the order the wizard runs them.
enum TEtapaRW {
    erwCategorias,
    erwContas,
    erwCartaoDeCredito,
    erwContaCorrente,
    erwCaixa,
    erwCofrinho,
    erwAjustarFreq
};

// What the open dialog is set up with: the file types are pairs of the name shown and its
// masks separated by ";".
struct TEscolhaArquivo
{
    QString Titulo;
    QString ExtensaoPadrao;
    QList<QPair<QString, QString>> Tipos;
};

// The dialogs of the import module, installed by the screen tier (tests install stand-ins).
// A missing one counts as cancelled (the open dialog, the duplicates dialog) or as nothing
// to show (the progress window, the messages).
struct TDialogosImportacao
{
    // The chosen file; empty when cancelled.
    std::function<QString(const TEscolhaArquivo &)> AbrirArquivo;
    // The progress window: its reading page, its progress page (rows of the file, the row
    // being written) and its closing.
    std::function<void()> LendoArquivo;
    std::function<void(int aTotalRegistros, int aTotalImportados)> AtualizarProgresso;
    std::function<void()> FecharProgresso;
    // The duplicates dialog over mdtDuplicados (its Importar field set by the user); true
    // when closed with "Importar".
    std::function<bool(TDataSet &aDuplicados)> Duplicados;
    std::function<void(const QString &)> MostrarErro;
    std::function<void(const QString &)> MostrarInformacao;
    // The Rendix Web import wizard, modal; it restarts the program once an import began.
    std::function<void()> AssistenteRendixWeb;
};

// One statement line as the import writes it.
struct TLinhaExtrato
{
    int Tipo = 0;  // 0 income, 1 expense
    QString Descricao;
    QString Numero;
    QDate Data;
    Money Valor;  // zero or positive
    int ClienteId = -1, PlanContaId = -1, CCustoId = -1;
    // Proposals from earlier transactions: none (CSV), over the file's values, or only
    // where the file left a value empty (QIF).
    enum { SemSugestao, Substituir, SoVazios } Sugestao = Substituir;
    struct Divisao
    {
        QString Descricao;
        Money Valor;  // negative for a split that goes against its transaction
        int PlanContaId = -1, CCustoId = -1;
    };
    std::vector<Divisao> Divisoes;
};

class TImportacaoData : public QObject
{
    Q_OBJECT
public:
    explicit TImportacaoData(QObject *parent = nullptr);
    ~TImportacaoData() override;

    // Asks for a statement file and imports it into the account (and the card invoice,
    // -1 for none). True when a transaction was written.
    bool ImportarExtrato(int anIdConta, int anIdFatura);
    // One file of that format; errors are shown. True when a transaction was written.
    bool ImportarOFX(const QString &aFileName, int anIdConta, int anIdFatura);
    bool ImportarOFC(const QString &aFileName, int anIdConta, int anIdFatura);
    bool ImportarQif(const QString &aFileName, int anIdConta, int anIdFatura);
    bool ImportarCSV(const QString &aFileName, int anIdConta, int anIdFatura);
    bool ImportarTXT(const QString &aFileName, int anIdConta, int anIdFatura);

    // Lists from CSV files with a header row; each file is written all or none, its errors
    // shown. Payees: a row whose CPF, CNPJ or e-mail finds a payee updates it (the columns
    // the file has), any other is a new payee of kind aTipo; false only when no file was
    // chosen. The chart of accounts: parents before children, a parent missing from the
    // file refuses it; true after an import. Scheduled items of kind aTipo (0 receivable,
    // 1 payable, -1 the file's TIPO column decides); true after an import.
    bool ImportarClientesCSV(int aTipo);
    bool ImportarPlanoDeContasCSV();
    bool ImportarProgramacaoCSV(int aTipo);
    // The chart import's rows: id, planconta_id (0 for none), tipo, descricao, ID_GEN.
    TDataSet memPlanConta;
    // The list readers as these imports set them up.
    static TImportacaoCSV *NovoLeitorClientesCSV(QObject *owner = nullptr);
    static TImportacaoCSV *NovoLeitorPlanoDeContasCSV(QObject *owner = nullptr);
    static TImportacaoCSV *NovoLeitorProgramacaoCSV(QObject *owner = nullptr);

    // A category, cost centre and payee proposed for a description from the transactions of
    // every account (during an import: those present when it began); ids of 0 or less
    // mean none. False when no search agreed.
    bool SugerirClassificacao(const QString &aDescricao, int &aPlanContaId, int &aCCustoId, int &aClienteId);
    // One search: the transactions whose description contains the text (letter case
    // ignored, "%" and "_" plain); true when there is at least one and they all agree.
    bool BuscarClassificacaoPorDescricao(const QString &aTexto, int &aPlanContaId, int &aCCustoId,
                                         int &aClienteId);

    // The lines held as duplicates of the current import: Data, Tipo, Historico,
    // NumeroDoc, Valor, Importar (1 import anyway), Planconta_ID, CCusto_ID, Cliente_ID,
    // Fatura_ID, and Linha (the held line's position, for the module).
    TDataSet mdtDuplicados;

    static void SetDialogos(const TDialogosImportacao &aDialogos);
    static const TDialogosImportacao &Dialogos();

    // The file types of the open dialog.
    static TEscolhaArquivo EscolhaExtrato();

    // Opens the Rendix Web import wizard; false when the screens installed none.
    bool ImpDadosRendixWeb();
    // Clears the data an import of Rendix Web data replaces, all or nothing; raises the
    // failing statement's error (nothing cleared then).
    void PrepararImpRendixWeb();

    // The Rendix Web writer: the model read from an export into a cleared data file, stage
    // by stage. Each runs all its steps here; true when it ran to its end, false when it
    // was cancelled (ImportacaoCancelada). Errors are raised.
    bool ImpCategoriasRendixWeb(TRWImportacao &aImportacao);
    bool ImpContasRendixWeb(TRWImportacao &aImportacao);
    bool ImpCartaoDeCreditoRendixWeb(TRWImportacao &aImportacao);
    bool ImpContaCorrenteRendixWeb(TRWImportacao &aImportacao);
    bool ImpCaixaRendixWeb(TRWImportacao &aImportacao);
    bool ImpCofrinhoRendixWeb(TRWImportacao &aImportacao);
    bool AjustarFreqProgramacoes();
    // The same stage as steps, for the wizard to run in slices.
    std::unique_ptr<TEtapaRendixWeb> EtapaRendixWeb(TEtapaRW aEtapa, TRWImportacao &aImportacao);

    // Frequencies the writer gives: installment plans and recurring items, plans whose
    // first two installments lie a year or more apart, items that happen once.
    static constexpr int FreqParcelas = 5;   // "Mensal"
    static constexpr int FreqAnual = 9;      // "Anual"
    static constexpr int FreqUnica = 1;      // "Uma única vez"
    // Transactions of one list are applied in batches of this many rows.
    static constexpr int LoteLancamentos = 500;

    // The installment parents made by the running import, by the code of the export
    // transaction they were repeated from.
    const QHash<QString, int> &ProgParcList() const { return FProgParcList; }

    class Indice;
    class Sessao;

private:
    // Reads the file with the reader (errors shown, progress closed); false on failure.
    bool Ler(class TImportacao &aLeitor, const QString &aFileName);
    bool Importar(std::vector<TLinhaExtrato> &aLinhas, int anIdConta, int anIdFatura);
    // Writes or holds one line; true when held.
    bool ImportarLinhaExtrato(Sessao &aSessao, TLinhaExtrato &aLinha);
    void AdicionarDivisoesQif(Sessao &aSessao, const TLinhaExtrato &aLinha, int aLancId);
    // The duplicates dialog and the chosen lines; true when a line was written.
    bool ImportarDuplicados(int anIdConta, int anIdFatura);
    void Mostrar(const QString &aMensagem);
    void FecharProgresso();
    // The lists from CSV files (TImportacaoDataCSV.cpp).
    bool LerLista(TImportacaoCSV &aLeitor, const QString &aFileName);
    void FalhaLista(TImportacaoCSV &aLeitor, const std::exception &anErro);
    void Progresso(int aTotal, int anAtual);
    void GravarClienteCSV(TDataSet &ds, int aTipo, const QStringList &aColunas, const QHash<QString, int> &aCategorias);
    // memPlanConta's rows in the order they are written: parents first; rows under a
    // negative parent left out. Raises for a parent the file lacks or a loop.
    std::vector<int> OrdemPlanConta(const QList<int> &aLinhas);

    std::unique_ptr<TImportacaoTxt> FLeitorTxt;
    std::unique_ptr<TImportacaoCSV> FLeitorCSV;
    std::unique_ptr<TImportacaoOFX> FLeitorOFX;
    std::unique_ptr<TImportacaoOFC> FLeitorOFC;
    std::unique_ptr<TImportacaoQIF> FLeitorQIF;
    std::unique_ptr<TImportacaoCSV> FLeitorClientesCSV;
    std::unique_ptr<TImportacaoCSV> FLeitorPlanContaCSV;
    std::unique_ptr<TImportacaoCSV> FLeitorProgramacaoCSV;
    // The held lines, by mdtDuplicados' Linha.
    std::vector<TLinhaExtrato> FRetidas;
    // The descriptions index of the running import (none outside one).
    std::unique_ptr<Indice> FIndice;

    // The Rendix Web writer's steps (TImportacaoDataRendixWeb.cpp).
    struct ListaRW;
    void PassosCategorias(TEtapaRendixWeb &e, TRWImportacao &r);
    void PassosContas(TEtapaRendixWeb &e, TRWImportacao &r);
    void PassosCartoes(TEtapaRendixWeb &e, TRWImportacao &r);
    void PassosContasComProg(TEtapaRendixWeb &e, TRWImportacao &r, const std::vector<TRWConta *> &aContas);
    void PassosAjustarFreq(TEtapaRendixWeb &e);
    void ImpLancamentosRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aConta,
                                 TRwLancamentosList &aLista, std::shared_ptr<ListaRW> aEstado);
    void ImpFaturasCartaoRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aCartao);
    void ImpProgramacoesRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aConta);
    void GravarLancamentoRW(TRWImportacao &r, TRWConta &aConta, TRwLancamento &l, ListaRW &st);
    void GravarProgramacaoRW(TRWImportacao &r, TRWConta &aConta, TRwLancamento &l, QSet<int> &aPais);
    int ProgramacaoPaiDaLista(TRWImportacao &r, TRWConta &aConta, const TRwLancamentosList &aLista,
                              const QString &aCodigo);
    int ProgramacaoPai(TRWImportacao &r, TRWConta &aConta, const QString &aCodigo);

    QHash<QString, int> FProgParcList;
    // ID and VENCIMENTO of a parent's installments (pProgId), by due date.
    std::unique_ptr<TIBQuery> qrProgComParcelas;
};

// The one global instance (set while a TImportacaoData exists).
extern TImportacaoData *ImportacaoData;
