/*
 * Copies the transactions of OFX and OFC statements into the import dataset. Each LerLinhas gives
 * the file name and Strings to its tag reader, looks up the target fields once, then appends,
 * fills and posts a row per item. OFX rows keep value and type as the reader gives them, while OFC
 * rows derive the type from the sign.
 */
#include "import/TImportacaoOFX.h"

#include "import/TZqOFXReader.h"

void TImportacaoOFX::LerLinhas()
{
    TZqOFXReader leitor;
    leitor.OFXFile = FileName;
    leitor.Process(Strings);
    TDataSet &ds = *GetDataSet();
    TField &desc = ds.fieldByName(QStringLiteral("Desc"));
    TField &valor = ds.fieldByName(QStringLiteral("Value"));
    TField &data = ds.fieldByName(QStringLiteral("MovDate"));
    TField &documento = ds.fieldByName(QStringLiteral("Document"));
    TField &tipo = ds.fieldByName(QStringLiteral("MovType"));
    for (int i = 0; i < leitor.Count(); ++i) {
        const TOFXItem &it = leitor.Get(i);
        ds.append();
        AtribuirTexto(desc, it.Desc);
        valor.setAsMoney(it.Value);
        data.setAsDate(it.MovDate);
        AtribuirTexto(documento, it.Document);
        AtribuirTexto(tipo, it.MovType);
        ds.post();
    }
}

void TImportacaoOFC::LerLinhas()
{
    TZqOFCReader leitor;
    leitor.OFCFile = FileName;
    leitor.Process(Strings);
    TDataSet &ds = *GetDataSet();
    TField &desc = ds.fieldByName(QStringLiteral("Desc"));
    TField &valor = ds.fieldByName(QStringLiteral("Value"));
    TField &tipo = ds.fieldByName(QStringLiteral("MovType"));
    TField &documento = ds.fieldByName(QStringLiteral("Document"));
    TField &data = ds.fieldByName(QStringLiteral("MovDate"));
    for (int i = 0; i < leitor.Count(); ++i) {
        const TOFCItem &it = leitor.Get(i);
        ds.append();
        AtribuirTexto(desc, it.Desc);
        valor.setAsMoney(it.Value.abs());
        // The sign moves from the value to the type: a raw value of -1250 is stored as 1250 with
        // DEBIT. Zero counts as CREDIT.
        tipo.setAsString(it.Value.raw() < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"));
        AtribuirTexto(documento, it.Document);
        data.setAsDate(it.MovDate);
        ds.post();
    }
}
