// A program folder for saved orders and the order export: the working tables with the data
// module, its rules, the prices and the discount conditions, two customers, a few parts in
// two discount groups, and helpers to fill a list and read saved orders back.
#pragma once

#include "../pricing/pricing_fixture.h"
#include "orders/saved_orders.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orderstest {

namespace fs = std::filesystem;
using Quantities = std::map<std::string, int64_t>;

class OrdersTest : public pricingtest::PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        setTarolo("Arfolyam", 300.0);
        groupWithMirror(1, 0, "Ollók", "51");
        groupWithMirror(2, 0, "Zárak", "43");
        // code, list price, group, packing unit, carton unit, carton code, weight, carton price,
        // names (Hungarian, German, Romanian)
        fullPart("P1", 3, 1, 1, 10, "P1K", 0.125, 2.5, "Kilincs fehér", "Griff weiß", "Mâner alb");
        fullPart("P2", 1.5, 1, 2, 2, "P2", 0.5, 0, "Zárszerkezet ő", "Schloss", "Broască");
        fullPart("P3", 12, 2, 1, 1, "P3", 1.25, 0, "Olló", "Schere", "Foarfecă");
        fullPart("P4", 7.5, 2, 1, 1, "P4", 0.75, 0, "Pánt", "Band", "Balama");
        addTo("vevo.db", {{"Vevokod", "1001"}, {"Vevonev", "Ablakos Kft."}});
        addTo("vevo.db", {{"Vevokod", "1002"},
                          {"Vevonev", "Tisza Nyílászáró Bt."},
                          {"ZOL", 2.5},
                          {"Kilincs", 4.0},
                          {"PSK", 6.0}});
        for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo, &dm->Tblvevo}) {
            t->open();
        }
        saved = std::make_unique<orders::SavedOrders>(*dm, messages);
        saved->today = [] { return store::Date{2026, 3, 14}; };
        saved->loadConditions = [this](const orders::OrderHeader& h) {
            return conditions->load({h.Vevokod, h.name}, true);
        };
        saved->orderOpened = [this] { ++openedMarks; };
    }
    void TearDown() override {
        saved.reset();
        PricingTest::TearDown();
    }

    void fullPart(const char* bsnr, double preis, int grupp, int pe, int kpe, const char* bsnr2,
                  double kpreis, double epreis, const char* hu, const char* de, const char* ro) {
        addTo("arlista.db", {{"BSNR", bsnr},
                             {"BSNR2", bsnr2},
                             {"ARTIKEL", std::string("A-") + bsnr},
                             {"BEZEICHN", hu},
                             {"Nemet", de},
                             {"ROMAN", ro},
                             {"PREIS", preis},
                             {"Epreis", epreis},
                             {"Kpreis", kpreis},
                             {"Grupp", grupp},
                             {"PE", pe},
                             {"Kpe", kpe}});
    }

    // A list with exactly these rows.
    void fill(store::Table& t, const Quantities& rows) {
        store::openIfClosed(t);
        t.emptyTable();
        for (const auto& [bsnr, n] : rows) {
            add(t, {{"BSNR", bsnr}, {"Darab", n}});
        }
        t.first();
    }
    // The current customer of the shared cursor.
    void chooseCustomer(const char* code) {
        ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value(code)));
    }
    // A conditions workbook of the customer: group -> discount.
    void conditionsOf(const char* code, const std::map<int, double>& discounts) {
        std::vector<std::vector<store::sheet::CellValue>> rows = {
            {T("PG"), T("rab"), T("alias"), T("neve")}};
        for (const auto& [g, r] : discounts) {
            rows.push_back({N(g), N(r), T("x"), T("csoport")});
        }
        writeBook(rabatDir() / (std::string(code) + ".xls"), "rabat", rows);
    }

    // Every header as number -> customer code, and the lines of one order.
    std::map<int64_t, std::string> headers() {
        store::Table t(session, "fejek");
        t.setAlias("diploma");
        t.setTableName("Rkapcs.db");
        t.open();
        std::map<int64_t, std::string> out;
        for (t.first(); !t.eof(); t.next()) {
            out[t.fieldByName("Rszam").asInteger()] = t.fieldByName("Vevokod").asString();
        }
        t.close();
        return out;
    }
    Quantities linesOf(int32_t rszam) {
        Quantities out;
        for (const auto& [b, n] : saved->lines(rszam)) {
            out[b] = n;
        }
        return out;
    }
    // The price fields of every row of a list, by part number.
    std::map<std::string, std::vector<double>> pricesOf(store::Table& t) {
        std::map<std::string, std::vector<double>> out;
        for (t.first(); !t.eof(); t.next()) {
            std::vector<double>& v = out[t.fieldByName("BSNR").asString()];
            for (const char* f : {"ar", "ar2", "ear", "ear2", "gew"}) {
                v.push_back(t.fieldByName(f).asFloat());
            }
        }
        t.first();
        return out;
    }

    static std::string fileBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<orders::SavedOrders> saved;
    int openedMarks = 0;
};

} // namespace orderstest
