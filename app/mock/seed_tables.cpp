/*
 * Holds the fixed rows the demo data is drawn from: branches, menu, payment methods, staff, floor
 * tables, weights and names. The arrays are private to this file, and the functions at the end
 * hand them out as spans, references or pointers without copying; they last as long as the
 * program. Rows refer to each other by text key, while drawn order lines refer to items, sizes and
 * options by position. Reordering rows therefore changes the demo data just as editing them does.
 * Prices are in whole currency units, which readers multiply by 100.
 */
#include "mock/seed_tables.h"

#include <stdexcept>
#include <string>

namespace velto::mock::seed {

namespace {

// The first text is the key that staff, people and floor tables use to name a branch, so renaming
// one means changing those tables too. Names in English and Arabic, a short code, the address, the
// coordinates (latitude first) and the phone follow.
constexpr SeedBranch kBranches[] = {
    {"heliopolis", "Heliopolis", "مصر الجديدة", "HL", "Baghdad St, Korba, Heliopolis", 30.0911,
     31.326, "+20224180052", 52},
    {"maadi", "Maadi", "المعادي", "MD", "Road 9, Maadi, Cairo", 29.9602, 31.2569, "+20223580417",
     63},
    {"new-cairo", "New Cairo", "القاهرة الجديدة", "NC", "90th St, Fifth Settlement, New Cairo",
     30.0179, 31.471, "+20226170395", 88},
    {"zamalek", "Zamalek", "الزمالك", "ZM", "26 July St, Zamalek, Cairo", 30.0626, 31.2197,
     "+20227360281", 74},
};

// A slimmer row than the one above, without Arabic name, code or phone. The keys are bare here,
// while the ids in SeedIds are made from "quarrow-dokki" and "quarrow-nasr-city", so joining
// "branch:" with a key from this table does not give the branch's id.
constexpr SeedSulvaneBranch kSulvaneBranches[] = {
    {"dokki", "Dokki", "Tahrir St, Dokki, Giza", 30.0385, 31.212},
    {"nasr-city", "Nasr City", "Abbas El Akkad St, Nasr City", 30.0561, 31.33},
};

// The first text is what the second column of the item table refers to. An item whose category is
// missing here would belong to none.
constexpr SeedCategory kCategories[] = {
    {"hot", "Hot Coffee", "قهوة ساخنة"}, {"iced", "Iced Coffee", "قهوة مثلجة"},
    {"tea", "Tea & More", "شاي وأكثر"},  {"juice", "Fresh Juice", "عصائر طازجة"},
    {"bakery", "Bakery", "مخبوزات"},     {"dessert", "Desserts", "حلويات"},
    {"breakfast", "Breakfast", "فطور"},
};

// A label and a price in whole units, so the double espresso at 90 reads as 9000 in an order. A
// drawn line stores the position of its size: swapping two entries would turn single into double
// in every line that uses them.
constexpr SeedSize kEspresso[] = {{"Single", 70}, {"Double", 90}};
constexpr SeedSize kAmericano[] = {{"Regular", 85}, {"Large", 100}};
// An array with a single entry also decides how orders look, since orderItems leaves out the size
// label for items with fewer than two sizes. Adding a second size makes the label appear.
constexpr SeedSize kCortado[] = {{"One size", 95}};
constexpr SeedSize kFlatWhite[] = {{"One size", 115}};
constexpr SeedSize kCappuccino[] = {{"Regular", 110}, {"Large", 130}};
constexpr SeedSize kLatte[] = {{"Regular", 115}, {"Large", 135}};
constexpr SeedSize kSpanish[] = {{"Regular", 130}, {"Large", 150}};
constexpr SeedSize kMocha[] = {{"Regular", 135}, {"Large", 155}};
constexpr SeedSize kPistachio[] = {{"Regular", 145}, {"Large", 165}};
constexpr SeedSize kV60[] = {{"One size", 120}};
constexpr SeedSize kTurkish[] = {{"Single", 60}, {"Double", 80}};
constexpr SeedSize kIcedAmericano[] = {{"Regular", 95}, {"Large", 110}};
constexpr SeedSize kIcedLatte[] = {{"Regular", 130}, {"Large", 150}};
constexpr SeedSize kIcedSpanish[] = {{"Regular", 145}, {"Large", 165}};
constexpr SeedSize kIcedMocha[] = {{"Regular", 150}, {"Large", 170}};
constexpr SeedSize kColdBrew[] = {{"Regular", 120}, {"Large", 140}};
constexpr SeedSize kFrappe[] = {{"Regular", 155}, {"Large", 175}};
constexpr SeedSize kIcedMatcha[] = {{"Regular", 150}, {"Large", 170}};
constexpr SeedSize kMatcha[] = {{"Regular", 140}, {"Large", 160}};
constexpr SeedSize kChai[] = {{"Regular", 125}, {"Large", 145}};
// These are shared by price and not by item. Mint lemonade and the almond croissant both use
// kOne95, so a new price for just one of them means pointing its row at another array, not editing
// this number.
constexpr SeedSize kOne55[] = {{"One size", 55}};
constexpr SeedSize kOne60[] = {{"One size", 60}};
constexpr SeedSize kOne70[] = {{"One size", 70}};
constexpr SeedSize kOne75[] = {{"One size", 75}};
constexpr SeedSize kOne85[] = {{"One size", 85}};
constexpr SeedSize kOne90[] = {{"One size", 90}};
constexpr SeedSize kOne95[] = {{"One size", 95}};
constexpr SeedSize kOne100[] = {{"One size", 100}};
constexpr SeedSize kOne110[] = {{"One size", 110}};
constexpr SeedSize kOne120[] = {{"One size", 120}};
constexpr SeedSize kOne150[] = {{"One size", 150}};
// Shared by the cheesecake and the shakshuka, which sit in different categories.
constexpr SeedSize kOne165[] = {{"One size", 165}};
constexpr SeedSize kOne185[] = {{"One size", 185}};
constexpr SeedSize kOne195[] = {{"One size", 195}};
constexpr SeedSize kOne210[] = {{"One size", 210}};

// key, category, name, Arabic name, sizes, weight, milk group, extras group, description
const SeedItem kItems[] = {
    {"espresso", "hot", "Espresso", "إسبريسو", kEspresso, 5, false, true,
     "A short, intense shot of our house blend."},
    {"americano", "hot", "Americano", "أمريكانو", kAmericano, 7, false, true, ""},
    {"cortado", "hot", "Cortado", "كورتادو", kCortado, 4, true, true, ""},
    {"flatwhite", "hot", "Flat White", "فلات وايت", kFlatWhite, 6, true, true, ""},
    {"cappuccino", "hot", "Cappuccino", "كابتشينو", kCappuccino, 9, true, true,
     "Espresso with steamed milk and a thick layer of foam."},
    {"latte", "hot", "Caffè Latte", "لاتيه", kLatte, 10, true, true, ""},
    {"spanish", "hot", "Spanish Latte", "سبانش لاتيه", kSpanish, 11, true, true,
     "Our best seller: espresso, milk and condensed milk."},
    {"mocha", "hot", "Mocha", "موكا", kMocha, 5, true, true, ""},
    {"pistachio_latte", "hot", "Pistachio Latte", "لاتيه فستق", kPistachio, 5, true, true, ""},
    {"v60", "hot", "V60 Pour Over", "قهوة مقطّرة V60", kV60, 3, false, false, ""},
    {"turkish", "hot", "Turkish Coffee", "قهوة تركي", kTurkish, 4, false, false, ""},
    {"iced_americano", "iced", "Iced Americano", "آيس أمريكانو", kIcedAmericano, 6, false, true,
     ""},
    {"iced_latte", "iced", "Iced Latte", "آيس لاتيه", kIcedLatte, 10, true, true, ""},
    {"iced_spanish", "iced", "Iced Spanish Latte", "آيس سبانش لاتيه", kIcedSpanish, 12, true, true,
     ""},
    {"iced_mocha", "iced", "Iced Mocha", "آيس موكا", kIcedMocha, 5, true, true, ""},
    {"cold_brew", "iced", "Cold Brew", "كولد برو", kColdBrew, 5, false, true, ""},
    {"frappe", "iced", "Caramel Frappé", "فرابيه كراميل", kFrappe, 6, true, true, ""},
    {"iced_matcha", "iced", "Iced Matcha", "آيس ماتشا", kIcedMatcha, 4, true, true, ""},
    {"matcha", "tea", "Matcha Latte", "ماتشا لاتيه", kMatcha, 6, true, true, ""},
    {"chai", "tea", "Chai Latte", "تشاي لاتيه", kChai, 3, true, true, ""},
    {"hot_choc", "tea", "Hot Chocolate", "هوت شوكليت", kOne120, 4, true, true, ""},
    {"mint_lemonade", "tea", "Mint Lemonade", "ليمون بالنعناع", kOne95, 6, false, false, ""},
    {"hibiscus", "tea", "Iced Hibiscus", "كركديه مثلج", kOne70, 3, false, false, ""},
    {"green_tea", "tea", "Green Tea", "شاي أخضر", kOne60, 3, false, false, ""},
    {"orange", "juice", "Orange Juice", "عصير برتقال", kOne90, 4, false, false, ""},
    {"mango", "juice", "Mango Juice", "عصير مانجو", kOne110, 4, false, false, ""},
    {"strawberry", "juice", "Strawberry Juice", "عصير فراولة", kOne100, 3, false, false, ""},
    {"croissant", "bakery", "Butter Croissant", "كرواسون زبدة", kOne75, 9, false, false, ""},
    {"almond_croissant", "bakery", "Almond Croissant", "كرواسون لوز", kOne95, 5, false, false, ""},
    {"pain_choc", "bakery", "Pain au Chocolat", "بان أو شوكولا", kOne90, 5, false, false, ""},
    {"cinnamon", "bakery", "Cinnamon Roll", "سينامون رول", kOne85, 4, false, false, ""},
    {"cookie", "bakery", "Chocolate Chip Cookie", "كوكيز بالشوكولاتة", kOne55, 5, false, false, ""},
    {"cheesecake", "dessert", "San Sebastián Cheesecake", "تشيز كيك سان سيباستيان", kOne165, 6,
     false, false, ""},
    {"fudge", "dessert", "Chocolate Fudge Cake", "كيكة شوكولاتة", kOne150, 4, false, false, ""},
    {"banana_bread", "dessert", "Banana Bread", "بنانا بريد", kOne85, 3, false, false, ""},
    {"lemon_tart", "dessert", "Lemon Tart", "تارت الليمون", kOne120, 3, false, false, ""},
    {"halloumi", "breakfast", "Halloumi Sandwich", "ساندوتش حلومي", kOne185, 4, false, false, ""},
    {"turkey_croissant", "breakfast", "Turkey & Cheese Croissant", "كرواسون تركي وجبن", kOne195, 4,
     false, false, ""},
    {"avocado", "breakfast", "Avocado Toast", "توست أفوكادو", kOne210, 3, false, false, ""},
    {"shakshuka", "breakfast", "Shakshuka", "شكشوكة", kOne165, 3, false, false, ""},
};

// Key, two names, surcharge in whole units, a flag and a fraction. The six fractions add up to
// 1.00 (0.6 + 0.08 + 0.17 + 0.07 + 0.04 + 0.04), so raising one calls for lowering another to keep
// that total. The flag is set for full cream alone. Lines store an option's position, so new
// options belong at the end.
constexpr SeedOption kMilkOptions[] = {
    {"full", "Full cream", "كامل الدسم", 0, true, 0.6},
    {"skimmed", "Skimmed", "خالي الدسم", 0, false, 0.08},
    {"oat", "Oat milk", "حليب الشوفان", 25, false, 0.17},
    {"almond", "Almond milk", "حليب اللوز", 30, false, 0.07},
    {"coconut", "Coconut milk", "حليب جوز الهند", 30, false, 0.04},
    {"lactose_free", "Lactose-free", "خالي اللاكتوز", 15, false, 0.04},
};

// Unlike the milks, these fractions add up to 0.36 and no option carries the flag. Each extra has
// a surcharge, so choosing one always raises the line total: an extra shot on two cups adds 30 *
// 100 * 2 = 6000.
constexpr SeedOption kExtraOptions[] = {
    {"shot", "Extra shot", "شوت إضافي", 30, false, 0.13},
    {"vanilla", "Vanilla syrup", "سيروب فانيليا", 20, false, 0.07},
    {"caramel", "Caramel syrup", "سيروب كراميل", 20, false, 0.06},
    {"hazelnut", "Hazelnut syrup", "سيروب بندق", 20, false, 0.05},
    {"cream", "Whipped cream", "كريمة", 15, false, 0.05},
};

// The group's key goes into the ids of the add-ons and the option's key into the id of the add-on
// item, so renaming either changes ids in the orders.
const SeedGroup kMilk{"milk", "Milk", "اللبن", "single", 0, 1, "milk_type", "swaps", kMilkOptions};
// Although the group is marked "multi", a drawn line carries at most one extra, because orderItems
// reads a single index for it.
const SeedGroup kExtras{"extras", "Extras", "إضافات", "multi",      0,
                        0,        "extra",  "adds",   kExtraOptions};

// The fractions add up to 1.00: 0.42 + 0.36 + 0.14 + 0.08, with 0.0 for the mixed and Talabat cash
// rows. A method that is given a share must take it from the others to keep the sum. Talabat cash
// is also the one row whose last flag is off.
constexpr SeedPaymentMethod kPaymentMethods[] = {
    {"cash", "Cash", "نقدي", "emerald", "payments_outlined", true, 0.42, true},
    {"card", "Card", "بطاقة", "blue", "credit_card_rounded", false, 0.36, true},
    {"digital_wallet", "Digital Wallet", "محفظة رقمية", "purple", "account_balance_wallet_rounded",
     false, 0.14, true},
    {"mixed", "Mixed", "مختلط", "amber", "pie_chart_rounded", false, 0.0, true},
    {"talabat_online", "Talabat Online", "طلبات أونلاين", "orange", "delivery_dining_rounded",
     false, 0.08, true},
    {"talabat_cash", "Talabat Cash", "طلبات كاش", "orange", "delivery_dining_rounded", true, 0.0,
     false},
};

// key, full name, role, branch, e-mail, PIN, mobile, gender, job title, salary, hire date
constexpr SeedPerson kOakrunPeople[] = {
    {"layla", "Layla Mansour", "org_admin", "", "layla@oakrun.test", "240601", "+201001234501", "f",
     "Owner", 0, "2024-02-01"},
    {"karim", "Karim Adel", "branch_manager", "zamalek", "karim@oakrun.test", "", "+201001234502",
     "m", "Branch manager", 18000, "2024-03-10"},
    {"dina", "Dina Fawzy", "branch_manager", "new-cairo", "dina@oakrun.test", "", "+201101234503",
     "f", "Branch manager", 18000, "2024-06-01"},
    {"omar", "Omar Shaker", "branch_manager", "maadi", "omar@oakrun.test", "", "+201201234504", "m",
     "Branch manager", 17000, "2024-09-15"},
    {"rana", "Rana Said", "branch_manager", "heliopolis", "rana@oakrun.test", "", "+201501234505",
     "f", "Branch manager", 16500, "2025-01-05"},
    {"salma", "Salma Yehia", "teller", "zamalek", "", "316042", "+201001234506", "f", "Barista",
     9500, "2024-04-01"},
    {"youssef", "Youssef Nabil", "teller", "zamalek", "", "427153", "+201101234507", "m", "Barista",
     9000, "2024-08-20"},
    {"mariam", "Mariam Gamal", "teller", "new-cairo", "", "538264", "+201201234508", "f", "Barista",
     9500, "2024-07-01"},
    {"hassan", "Hassan Tarek", "teller", "new-cairo", "", "649375", "+201501234509", "m", "Cashier",
     8500, "2025-02-11"},
    {"nada", "Nada Ashraf", "teller", "maadi", "nada@oakrun.test", "750486", "+201001234510", "f",
     "Barista", 9000, "2024-10-01"},
    {"ali", "Ali Mahmoud", "teller", "maadi", "", "861597", "+201101234511", "m", "Cashier", 8500,
     "2025-03-01"},
    {"mostafa", "Mostafa Ibrahim", "teller", "heliopolis", "", "972608", "+201201234512", "m",
     "Barista", 9000, "2025-01-15"},
    {"heba", "Heba Samir", "teller", "heliopolis", "", "183719", "+201501234513", "f", "Cashier",
     8500, "2025-05-01"},
    {"yasmin", "Yasmin Khaled", "waiter", "zamalek", "", "294820", "+201001234514", "f", "Waiter",
     7500, "2025-04-01"},
    {"amr", "Amr Fathy", "waiter", "zamalek", "", "305931", "+201101234515", "m", "Waiter", 7500,
     "2025-06-10"},
    {"sherif", "Sherif Lotfy", "kitchen", "zamalek", "", "416842", "+201201234516", "m", "Chef",
     11000, "2024-05-01"},
};

// Same columns as the list above, but the third holds "manual" or "app" for everyone except the
// owner, and the branch keys are those of kSulvaneBranches. Keys must not repeat across the two
// lists, since personByKey searches both and would find only the first.
constexpr SeedPerson kQuarrowPeople[] = {
    {"hoda", "Hoda Ragab", "org_admin", "", "hoda@quarrow.test", "", "+201001234601", "f", "Owner",
     0, "2023-11-01"},
    {"mahmoud", "Mahmoud Saad", "manual", "dokki", "", "", "+201101234602", "m", "Head baker",
     14000, "2024-01-10"},
    {"aya", "Aya Emad", "app", "dokki", "", "", "+201201234603", "f", "Cashier", 8000,
     "2024-05-20"},
    {"tamer", "Tamer Wagdy", "app", "dokki", "", "", "+201501234604", "m", "Baker", 9000,
     "2024-09-01"},
    {"eman", "Eman Farouk", "app", "nasr-city", "", "", "+201001234605", "f", "Cashier", 8000,
     "2025-02-01"},
    {"sayed", "Sayed Ramadan", "manual", "nasr-city", "", "", "+201101234606", "m", "Baker", 9000,
     "2025-03-15"},
    {"noha", "Noha Zaki", "app", "nasr-city", "", "", "+201201234607", "f", "Shift lead", 11000,
     "2024-12-01"},
};

// Branch key, section key and name, label, seats, shape, an active flag and a last text that is
// empty except for Zamalek's T10. Labels repeat between branches, so a table is known by branch
// and label together. Heliopolis T9 is inactive and so never receives a sitting. "Bar 1" has no
// section, which gives it a weight of 0.6 instead of 1.0 when a table is picked. Sittings choose
// by position among a branch's tables, so inserting a row can move existing orders to other
// tables.
constexpr SeedFloorTable kFloorTables[] = {
    {"heliopolis", "main", "Main hall", "T1", 4, "rect", true, ""},
    {"heliopolis", "main", "Main hall", "T2", 4, "rect", true, ""},
    {"heliopolis", "main", "Main hall", "T3", 2, "circle", true, ""},
    {"heliopolis", "main", "Main hall", "T4", 2, "circle", true, ""},
    {"heliopolis", "main", "Main hall", "T5", 6, "rect", true, ""},
    {"heliopolis", "main", "Main hall", "T6", 4, "rect", true, ""},
    {"heliopolis", "terrace", "Terrace", "T7", 2, "circle", true, ""},
    {"heliopolis", "terrace", "Terrace", "T8", 2, "circle", true, ""},
    {"heliopolis", "terrace", "Terrace", "T9", 4, "rect", false, ""},
    {"maadi", "indoor", "Indoor", "T1", 2, "circle", true, ""},
    {"maadi", "indoor", "Indoor", "T2", 4, "rect", true, ""},
    {"maadi", "indoor", "Indoor", "T3", 4, "rect", true, ""},
    {"maadi", "indoor", "Indoor", "T4", 6, "rect", true, ""},
    {"maadi", "garden", "Garden", "T5", 4, "rect", true, ""},
    {"maadi", "garden", "Garden", "T6", 4, "rect", true, ""},
    {"maadi", "garden", "Garden", "T7", 2, "circle", true, ""},
    {"maadi", "garden", "Garden", "T8", 2, "circle", true, ""},
    {"new-cairo", "ground", "Ground floor", "T1", 4, "rect", true, ""},
    {"new-cairo", "ground", "Ground floor", "T2", 4, "rect", true, ""},
    {"new-cairo", "ground", "Ground floor", "T3", 2, "circle", true, ""},
    {"new-cairo", "ground", "Ground floor", "T4", 2, "circle", true, ""},
    {"new-cairo", "ground", "Ground floor", "T5", 6, "rect", true, ""},
    {"new-cairo", "ground", "Ground floor", "T6", 4, "rect", true, ""},
    {"new-cairo", "mezzanine", "Mezzanine", "T7", 2, "circle", true, ""},
    {"new-cairo", "mezzanine", "Mezzanine", "T8", 2, "circle", true, ""},
    {"new-cairo", "mezzanine", "Mezzanine", "T9", 4, "rect", true, ""},
    {"new-cairo", "outdoor", "Outdoor", "T10", 4, "rect", true, ""},
    {"new-cairo", "outdoor", "Outdoor", "T11", 4, "rect", true, ""},
    {"new-cairo", "outdoor", "Outdoor", "T12", 8, "rect", true, ""},
    {"zamalek", "main", "Main hall", "T1", 2, "circle", true, ""},
    {"zamalek", "main", "Main hall", "T2", 4, "rect", true, ""},
    {"zamalek", "main", "Main hall", "T3", 4, "rect", true, ""},
    {"zamalek", "main", "Main hall", "T4", 2, "circle", true, ""},
    {"zamalek", "main", "Main hall", "T5", 6, "rect", true, ""},
    {"zamalek", "nile", "Nile terrace", "T6", 2, "circle", true, ""},
    {"zamalek", "nile", "Nile terrace", "T7", 2, "circle", true, ""},
    {"zamalek", "nile", "Nile terrace", "T8", 4, "rect", true, ""},
    {"zamalek", "nile", "Nile terrace", "T9", 4, "rect", true, ""},
    {"zamalek", "nile", "Nile terrace", "T10", 4, "rect", true, "2026-09-26 08:00"},
    {"zamalek", "", "", "Bar 1", 2, "circle", true, ""},
};

// One row for each key in kBranches: the branch, its manager, then its two tellers. The person
// keys must exist in kOakrunPeople, and each of these people is listed there under the same
// branch. A new branch needs a row here, or staffOf throws for it.
constexpr BranchStaff kBranchStaff[] = {
    {"heliopolis", "rana", "mostafa", "heba"},
    {"maadi", "omar", "nada", "ali"},
    {"new-cairo", "dina", "mariam", "hassan"},
    {"zamalek", "karim", "salma", "youssef"},
};

// Opening hours from 7 to 22. Entry n belongs to entry n of the weights below, and nothing checks
// that the lengths agree, so both arrays must grow or shrink together.
constexpr int kHours[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// Relative weights, not percentages. They add up to 109, so the hour 9 with weight 9 stands for
// about 8 percent of a draw, and the hour 7 with weight 2 for under 2 percent.
constexpr double kHourWeights[] = {2, 7, 9, 8, 6, 6, 7, 7, 6, 6, 7, 8, 9, 9, 7, 5};
// Multipliers around 1, one for each weekday. They add up to 7.37 and not 7, so scaling every day
// of a week by them lifts its total by about 5 percent.
constexpr double kWeekdayFactors[] = {0.93, 0.95, 1.0, 1.12, 1.24, 1.16, 0.97};
constexpr Text kVoidReasons[] = {"customer_request", "wrong_order", "quality_issue", "other"};
// seedCustomerDetails picks a note with (i / 37) % 4, so this must keep at least four entries, and
// a fifth would not be used until that 4 changes.
constexpr Text kCustomerNotes[]
    = {"Prefers oat milk.", "Allergic to nuts — check the pastry.",
       "Orders for the office every Thursday.", "Likes the window table."};
// With the 22 family names below, these allow 30 * 22 = 660 different full names.
constexpr Text kFirstNames[] = {
    "Ahmed",  "Mohamed", "Mahmoud", "Mostafa", "Omar",   "Khaled", "Youssef", "Karim",
    "Tarek",  "Hany",    "Sherif",  "Amr",     "Hossam", "Ziad",   "Adham",   "Nour",
    "Mariam", "Salma",   "Habiba",  "Farah",   "Malak",  "Jana",   "Nada",    "Aya",
    "Reem",   "Dina",    "Yara",    "Hana",    "Laila",  "Menna",
};
constexpr Text kFamilyNames[] = {
    "Hassan", "Ibrahim", "Mostafa", "Abdelrahman", "Soliman", "Fahmy", "Gaber", "Naguib",
    "Hegazy", "Salem",   "Kamel",   "Mansour",     "Shawky",  "Zaki",  "Ezzat", "Farag",
    "Badawy", "Helmy",   "Sabry",   "Ramzy",       "Lotfy",   "Morsy",
};

// A row lost or doubled while editing stops the build here; a deliberate change has to update the
// number as well. The check needs only the array's type, so it works for kItems although that is
// const and not constexpr.
static_assert(std::size(kItems) == 40);
static_assert(std::size(kFirstNames) == 30);
static_assert(std::size(kFamilyNames) == 22);
static_assert(std::size(kFloorTables) == 40);

} // namespace

// The array turns into a span that carries its length, so callers loop without knowing the count,
// and a row added to the table reaches them without a change here. The same holds for the other
// span functions below.
std::span<const SeedBranch> branches()
{
    return kBranches;
}
std::span<const SeedSulvaneBranch> sulvaneBranches()
{
    return kSulvaneBranches;
}
std::span<const SeedCategory> categories()
{
    return kCategories;
}
// Callers index this with the item number stored on a drawn line, and the span does not check the
// range, so lines and table must come from the same build.
std::span<const SeedItem> items()
{
    return kItems;
}
const SeedGroup &milkGroup()
{
    return kMilk;
}
const SeedGroup &extrasGroup()
{
    return kExtras;
}
std::span<const SeedPaymentMethod> paymentMethods()
{
    return kPaymentMethods;
}
std::span<const SeedPerson> oakrunPeople()
{
    return kOakrunPeople;
}
std::span<const SeedPerson> quarrowPeople()
{
    return kQuarrowPeople;
}

// Searches the Oakrun list first, then Quarrow's, and returns null for an unknown key, so callers
// have to test the result.
const SeedPerson *personByKey(Text key)
{
    // The braces copy the two spans but not the people, so the returned pointer leads into the
    // static array and outlives the loop.
    for (const auto &list : {oakrunPeople(), quarrowPeople()}) {
        for (const SeedPerson &person : list) {
            if (person.key == key)
                return &person;
        }
    }
    return nullptr;
}

std::span<const SeedFloorTable> floorTables()
{
    return kFloorTables;
}
// Throws for an unknown key instead of returning null as personByKey does, so callers may use the
// result directly. The Quarrow branches have no row: staffOf("dokki") throws.
const BranchStaff &staffOf(Text branchKey)
{
    for (const BranchStaff &staff : kBranchStaff) {
        if (staff.branch == branchKey)
            return staff;
    }
    throw std::invalid_argument("Unknown branch " + std::string(branchKey));
}

std::span<const int> hours()
{
    return kHours;
}
// Runs parallel to hours(): use both spans with the same index.
std::span<const double> hourWeights()
{
    return kHourWeights;
}
std::span<const double> weekdayFactors()
{
    return kWeekdayFactors;
}
std::span<const Text> voidReasons()
{
    return kVoidReasons;
}
// Positions matter here, as customers are given a note by its index.
std::span<const Text> customerNotes()
{
    return kCustomerNotes;
}
std::span<const Text> customerFirstNames()
{
    return kFirstNames;
}
std::span<const Text> customerFamilyNames()
{
    return kFamilyNames;
}

} // namespace velto::mock::seed
