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
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TImportacaoCSV;
class TImportacaoOFC;
class TImportacaoOFX;
class TImportacaoQIF;
class TImportacaoTxt;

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

    std::unique_ptr<TImportacaoTxt> FLeitorTxt;
    std::unique_ptr<TImportacaoCSV> FLeitorCSV;
    std::unique_ptr<TImportacaoOFX> FLeitorOFX;
    std::unique_ptr<TImportacaoOFC> FLeitorOFC;
    std::unique_ptr<TImportacaoQIF> FLeitorQIF;
    // The held lines, by mdtDuplicados' Linha.
    std::vector<TLinhaExtrato> FRetidas;
    // The descriptions index of the running import (none outside one).
    std::unique_ptr<Indice> FIndice;
};

// The one global instance (set while a TImportacaoData exists).
extern TImportacaoData *ImportacaoData;
