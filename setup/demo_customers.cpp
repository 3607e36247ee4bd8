// The demo customers.
#include "setup/demo_data.h"
#include "store/engine/value.h"

#include <algorithm>

namespace setup::demo {

// ---------------------------------------------------------------- customers

std::vector<Customer> buildCustomers() {
    return {
        {"1001", "Hajdú Ablakgyártó Kft.", "4031", "Debrecen", "Balmazújvárosi út 14.",
         "52/412-318", "52/412-319"},
        {"1002", "Tisza Nyílászáró Bt.", "6728", "Szeged", "Kenyérgyári út 8.", "62/551-270",
         "62/551-271"},
        {"1003", "Mecsek Ablak Zrt.", "7630", "Pécs", "Hengermalom utca 3.", "72/236-114",
         "72/236-115"},
        {"1004", "Rába Fa-Ablak Kft.", "9027", "Győr", "Budai út 41.", "96/517-902", "96/517-903"},
        {"1005", "Avas Műanyag Ablak Kft.", "3527", "Miskolc", "József Attila utca 62.",
         "46/430-655", "46/430-656"},
        {"1006", "Hírös Ajtó-Ablak Kft.", "6000", "Kecskemét", "Kiskőrösi út 27.", "76/481-330",
         "76/481-331"},
        {"1007", "Nyírségi Nyílászáró Kft.", "4400", "Nyíregyháza", "Debreceni út 115.",
         "42/595-118", "42/595-119"},
        {"1008", "Vasi Asztalos Bt.", "9700", "Szombathely", "Szövő utca 19.", "94/312-064",
         "94/312-065"},
        {"1009", "Egri Ablakműhely Kft.", "3300", "Eger", "Kistályai út 9.", "36/515-287",
         "36/515-288"},
        {"1010", "Soproni Erkélyajtó Kft.", "9400", "Sopron", "Ipar körút 5.", "99/329-740",
         "99/329-741"}};
}

} // namespace setup::demo
