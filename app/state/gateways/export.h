// The spreadsheet port: the native writer turns a workbook description into XLSX bytes, and the
// native reader turns XLSX bytes into sheets of cell values.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace velto::state {

// The largest spreadsheet file worth reading: the native reader refuses a read whose answer passes
// 64 MiB (its read limits), and the cells of a larger file would pass that.
inline constexpr qint64 kSheetFileMaxBytes = qint64{64} << 20;

struct SheetData
{
    QString name;
    boost::json::array rows; // lists of cell values
};

class ExportGateway
{
public:
    virtual ~ExportGateway() = default;
    [[nodiscard]] virtual QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<SheetData>> readXlsx(QByteArray bytes) = 0;
};

} // namespace velto::state
