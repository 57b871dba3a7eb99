/*
 * Picks the kind of an export column from the type id a QVariant carries, without looking at the
 * value itself.
 */
#include "import/TabelaExportacao.h"

#include <QMetaType>

TTipoColunaExportacao TTabelaExportacao::TipoDoValor(const QVariant &aValor)
{
    switch (aValor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return TTipoColunaExportacao::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return TTipoColunaExportacao::Dinheiro;
    case QMetaType::QDate:
        return TTipoColunaExportacao::Data;
    case QMetaType::QDateTime:
        return TTipoColunaExportacao::DataHora;
    // Strings land here, and so does an invalid QVariant, whose type id matches none of the cases.
    default:
        return TTipoColunaExportacao::Texto;
    }
}
