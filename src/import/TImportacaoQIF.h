#pragma once
// QIF statements: the cash and bank sections ("!Type:Cash", "!Type:Dinh", "!Type:Bank",
// "!Type:Banco", exact letter case) into rows, one per transaction and one per split line
// right after its transaction. While reading, a diagnostic log is written beside the file:
// "QIF-Log_" + yyyyMMdd-hhmmss + ".log". A record's lines reach the file together once the
// record is read (one write per record, not per line), and whatever is pending is written on
// every exit, an error included; a folder that cannot be written gives no log and the reading
// goes on.

#include "import/TImportacao.h"

#include <QByteArray>
#include <QFile>
#include <memory>

class TImportacaoQIF : public TImportacao
{
    Q_OBJECT
public:
    using TImportacao::TImportacao;
    ~TImportacaoQIF() override;

    // The log file of the last reading; empty when none could be written.
    QString ArquivoLog() const { return FArquivoLog; }

protected:
    void LerLinhas() override;

private:
    void IniciarLog();
    void Log(const QString &aLinha);
    void GravarLog();
    // Reads the records of a section from line aInicio; returns the line that ended them.
    int LerRegistros(int aInicio);
    int LerDivisoes(int aInicio);
    void LerValor(int aLinha, const QString &aValor, Money &aQuantia) const;
    QDate LerDataQif(int aLinha, const QString &aValor);

    std::unique_ptr<QFile> FLog;
    QByteArray FLogPendente;
    QString FArquivoLog;
    QDate FHoje;           // the reference for two-digit years
    bool FDebito = false;  // the kind of the last T line read
    TField *FAmount = nullptr, *FMemo = nullptr, *FDate = nullptr, *FCategory = nullptr, *FPayee = nullptr,
           *FNum = nullptr, *FType = nullptr, *FDiv = nullptr, *FCCusto = nullptr;
};
