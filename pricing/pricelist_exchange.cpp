// The price list's file exchange with workbooks and CSV files.
#include "pricing/pricelist_exchange.h"

#include <stdexcept>

namespace pricing {

PriceRefreshResult refreshPrices(store::TDM&, store::Messages&, const store::Folders&,
                                 const PriceRefreshOptions&) {
    throw std::logic_error("price refresh: not built yet");
}

WeightRefreshResult refreshWeights(store::TDM&, store::Messages&, const store::Folders&) {
    throw std::logic_error("weight refresh: not built yet");
}

CsvExportResult exportCsv(store::TDM&, store::Messages&, const store::Folders&,
                          const CsvExportOptions&) {
    throw std::logic_error("csv export: not built yet");
}

WorkbookExchangeResult exportWorkbook(store::TDM&, store::Messages&, const store::Folders&) {
    throw std::logic_error("workbook export: not built yet");
}

WorkbookExchangeResult importWorkbook(store::TDM&, store::Messages&, const store::Folders&) {
    throw std::logic_error("workbook import: not built yet");
}

} // namespace pricing
