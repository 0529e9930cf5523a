/*
 * Builds the key tables of the configuration text for the system record, pack routes, uplinks,
 * areas and nodes. Each entry joins a key to a format function and a parse function made from the
 * value codecs of text_values. Every factory captures one accessor lambda into both functions, so
 * the same lambda reads the field in the const format and writes it in parse. Each public table is
 * a function-local static vector made on its first call and shared afterwards, and its order is
 * the order in which the keys are written.
 */
#include "editor/text_schema.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/format.h"

namespace orv::editor::text {

namespace {

// Each factory takes the key and an accessor, a generic lambda that gives the field of a
// record (const or not): [](auto& r) -> auto& { return r.sysopName; }.

template <class R, class Access>
TextField<R> textField(std::string key, Access access) {
  // The accessor's result is handed to formatText and parseText as a byte span, so the length of
  // the record's array bounds the text.
  return {std::move(key), [access](const R& r) { return formatText(access(r)); },
          [access](std::string_view v, R& r) { return parseText(v, access(r)); }};
}

template <class R, class Access>
TextField<R> lettersField(std::string key, Access access) {
  // Letters-only texts are written bare, but they are read through parseText like any other text,
  // so the bare and quoted forms both read back.
  return {std::move(key), [access](const R& r) { return formatLetters(access(r)); },
          [access](std::string_view v, R& r) { return parseText(v, access(r)); }};
}

template <class R, class Access>
TextField<R> charField(std::string key, Access access) {
  // A single byte, written bare when it is a plain character and quoted otherwise; parseChar
  // refuses anything that decodes to more or fewer than one byte.
  return {std::move(key), [access](const R& r) { return formatChar(access(r)); },
          [access](std::string_view v, R& r) { return parseChar(v, access(r)); }};
}

// Up to the largest value of the field's type, or `limit` when that is smaller.
template <class R, class Access>
TextField<R> numberField(std::string key, Access access, bool kept = false, std::uint32_t limit = UINT32_MAX) {
  using Number = std::remove_reference_t<decltype(access(std::declval<R&>()))>;
  // The bound is the smaller of `limit` and the type's maximum: a one-byte field with limit 16
  // takes 0 to 16, and a two-byte field with no limit takes 0 to 65535.
  const std::uint32_t max = std::min(limit, static_cast<std::uint32_t>(std::numeric_limits<Number>::max()));
  return {std::move(key), [access](const R& r) { return formatNumber(access(r)); },
          [access, max](std::string_view v, R& r) -> Problem {
            std::uint32_t number = 0;
            // When parsing fails, the return comes before the assignment, so the record keeps its
            // old value.
            if (auto problem = parseNumber(v, max, number)) return problem;
            access(r) = static_cast<Number>(number);
            return std::nullopt;
          },
          kept};
}

template <class R, class Access>
TextField<R> boardField(std::string key, Access access) {
  // Board numbers are written as plain decimals and read back only in the range 0 to 200.
  return {std::move(key), [access](const R& r) { return formatNumber(access(r)); },
          [access](std::string_view v, R& r) { return parseBoard(v, access(r)); }};
}

template <class R, class Access>
TextField<R> hexField(std::string key, Access access) {
  // The bytes are written up to the last non-zero one and read back into a zero-filled array, so
  // trailing zero bytes survive the round trip.
  return {std::move(key), [access](const R& r) { return formatHex(access(r)); },
          [access](std::string_view v, R& r) { return parseHex(v, access(r)); }};
}

template <class R, class Access>
TextField<R> addressField(std::string key, Access access) {
  return {std::move(key), [access](const R& r) { return formatAddressValue(access(r)); },
          [access](std::string_view v, R& r) { return parseAddressValue(v, access(r)); }};
}

template <class R, class Access>
TextField<R> flagsField(std::string key, Access access, std::array<const char*, 8> names) {
  // The eight names are copied into both lambdas, one name for each bit from 0 to 7.
  return {std::move(key), [access, names](const R& r) { return formatFlags(access(r), names); },
          [access, names](std::string_view v, R& r) { return parseFlags(v, names, access(r)); }};
}

template <class R, class Access, std::size_t N>
TextField<R> choiceField(std::string key, Access access, const std::array<const char*, N>& names) {
  using Number = std::remove_reference_t<decltype(access(std::declval<R&>()))>;
  constexpr std::uint32_t max = static_cast<std::uint32_t>(std::numeric_limits<Number>::max());
  // The names are held by reference; every table passed here is a namespace-scope array, so it
  // outlives the static field tables. The parse range comes from the field's type, not from the
  // number of names.
  return {std::move(key), [access, &names](const R& r) { return formatChoice(access(r), names); },
          [access, &names](std::string_view v, R& r) -> Problem {
            std::uint32_t number = 0;
            if (auto problem = parseChoice(v, names, max, number)) return problem;
            access(r) = static_cast<Number>(number);
            return std::nullopt;
          }};
}

// A list of the entries of an array up to the last one that is not empty; fewer entries in
// the text leave the rest empty.
template <class R, class Access, class Format, class Parse, class Empty>
TextField<R> listField(std::string key, Access access, Format formatItem, Parse parseItem, Empty isEmpty) {
  return {std::move(key),
          [=](const R& r) {
            // Trailing empty entries are dropped, but empty entries before a used one are still
            // written: [a, empty, b, empty] gives "a, <empty>, b".
            const auto& items = access(r);
            std::size_t used = items.size();
            while (used > 0 && isEmpty(items[used - 1])) --used;
            std::string out;
            for (std::size_t i = 0; i < used; ++i) out += (i == 0 ? "" : ", ") + formatItem(items[i]);
            return out;
          },
          [=](std::string_view v, R& r) -> Problem {
            auto& items = access(r);
            std::vector<std::string> written = splitList(v);
            // The count is checked before anything is cleared, so a list that is too long leaves
            // the array as it was.
            if (written.size() > items.size()) return strprintf("more than %zu entries", items.size());
            // Every entry is reset to its value-initialised, empty form first, so entries that the
            // text leaves out end up empty. If a later entry fails, the earlier ones are already
            // stored.
            items = {};
            for (std::size_t i = 0; i < written.size(); ++i) {
              // The entry number counts from 1, so a bad second entry is reported as "entry 2: "
              // followed by the codec's message.
              if (auto problem = parseItem(written[i], items[i])) return strprintf("entry %zu: ", i + 1) + *problem;
            }
            return std::nullopt;
          }};
}

template <class R, class Access>
TextField<R> addressListField(std::string key, Access access) {
  // The empty address is 0:0/0.0, so trailing all-zero addresses are not written.
  return listField<R>(std::move(key), access, formatAddressValue, parseAddressValue,
                      [](const FidoAddress& a) { return a == FidoAddress{}; });
}

template <class R, class Access>
TextField<R> numberListField(std::string key, Access access, std::uint32_t max) {
  // Each item is one byte with its own upper bound. A zero counts as empty only at the end of the
  // list; a zero in the middle is written as 0.
  return listField<R>(
      std::move(key), access, [](std::uint8_t n) { return formatNumber(n); },
      [max](std::string_view v, std::uint8_t& n) -> Problem {
        std::uint32_t number = 0;
        if (auto problem = parseNumber(v, max, number)) return problem;
        n = static_cast<std::uint8_t>(number);
        return std::nullopt;
      },
      [](std::uint8_t n) { return n == 0; });
}

// The position of each name is its bit number. Bits without a meaning still get a name such as
// "bit4", so every bit can be written and read back.
const std::array<const char*, 8> optionsANames = {"sendReturnReceipt", "checkBadBoard",   "arcmail06Names",
                                                  "binkleyEnvironment", "bit4",          "autoAddAreas",
                                                  "forwardForOthers",   "bit7"};
const std::array<const char*, 8> optionsBNames = {"singleBundleExtract", "truncateSentMail", "keepAmbrelReceipt",
                                                  "allowRescanRequest",  "bit4",             "swapEms",
                                                  "swapExtended",        "bit7"};
// The position of each choice name is the value stored for it, so "verbose" stores 1.
const std::array<const char*, 4> logFormatNames = {"normal", "verbose", "frontDoor", "binkleyTerm"};
const std::array<const char*, 8> areaFlagNames = {"active", "passthrough", "tinySeenBys", "secure",
                                                  "keepSeenBys", "bit5", "deleted", "autoAdded"};
const std::array<const char*, 3> statusNames = {"normal", "hold", "crash"};
const std::array<const char*, 2> capabilityNames = {"stoneAge", "type2plus"};
const std::array<const char*, 8> nodeFlagNames = {"remoteMaintenance", "direct", "autoCapability", "autoAdded",
                                                  "bit4", "bit5", "bit6", "bit7"};

// A generic lambda that returns a reference to the member. It serves both the const format lambdas
// and the mutable parse lambdas.
#define FIELD(name) [](auto& r) -> auto& { return r.name; }

std::vector<TextField<ConfigRecord>> makeSystemFields() {
  using R = ConfigRecord;
  // The keys are written in this order.
  std::vector<TextField<R>> fields = {
      textField<R>("sysopName", FIELD(sysopName)),
      addressListField<R>("addresses", FIELD(addresses)),
      listField<R>(
          "domains", FIELD(domains), formatDomain, parseDomain,
          [](const DomainEntry& d) { return d.zone == 0 && d.name == std::array<char, 21>{}; }),
      listField<R>(
          "netmailBoards", FIELD(netmailBoards), [](std::uint8_t n) { return formatNumber(n); }, parseBoard,
          [](std::uint8_t n) { return n == 0; }),
      listField<R>(
          "productCodes", FIELD(productCodes), [](std::uint8_t code) { return strprintf("%02X", code); },
          [](std::string_view v, std::uint8_t& code) -> Problem {
            // A single digit is padded to two before parseHex, so "A" reads as 0A (10). An empty
            // value and a value of three or more digits are refused before parseHex is called.
            std::array<std::uint8_t, 1> byte{};
            std::string padded = v.size() == 1 ? "0" + std::string(v) : std::string(v);
            if (v.empty() || v.size() > 2 || parseHex(padded, byte)) {
              return "product codes are hex numbers 00 to FF";
            }
            code = byte[0];
            return std::nullopt;
          },
          [](std::uint8_t code) { return code == 0; }),
      hexField<R>("unused883", FIELD(unused883)),
      textField<R>("netmailPath", FIELD(netmailPath)),
      textField<R>("inboundPath", FIELD(inboundPath)),
      textField<R>("outboundPath", FIELD(outboundPath)),
      textField<R>("messageBasePath", FIELD(messageBasePath)),
      hexField<R>("unused1209", FIELD(unused1209)),
      textField<R>("logFileName", FIELD(logFileName)),
      hexField<R>("unused1369", FIELD(unused1369)),
      numberField<R>("statsResetTime", FIELD(statsResetTime), true),
      numberField<R>("packResetCounter", FIELD(packResetCounter), true),
      numberField<R>("maxPacketSize", FIELD(maxPacketSize)),
      numberField<R>("dupeRecords", FIELD(dupeRecords)),
      numberField<R>("msgidCounter", FIELD(msgidCounter), true),
      boardField<R>("badBoard", FIELD(badBoard)),
      boardField<R>("dupeBoard", FIELD(dupeBoard)),
      choiceField<R>("logFormat", FIELD(logFormat), logFormatNames),
      flagsField<R>("optionsA", FIELD(optionsA), optionsANames),
      flagsField<R>("optionsB", FIELD(optionsB), optionsBNames),
      numberField<R>("replyDays", FIELD(replyDays)),
      textField<R>("replyTextFile", FIELD(replyTextFile)),
      textField<R>("defaultOrigin", FIELD(defaultOrigin)),
      hexField<R>("unused1545", FIELD(unused1545)),
      textField<R>("ambrelHelpFile", FIELD(ambrelHelpFile)),
      textField<R>("autoAddedLog", FIELD(autoAddedLog)),
  };
  // The ten packer texts get the keys packers[0] to packers[9]. Each lambda captures its own index
  // by value.
  for (std::size_t i = 0; i < 10; ++i) {
    fields.push_back(textField<R>(strprintf("packers[%zu]", i), [i](auto& r) -> auto& { return r.packers[i]; }));
  }
  for (std::size_t i = 0; i < 8; ++i) {
    fields.push_back(textField<R>(strprintf("unpackers[%zu]", i), [i](auto& r) -> auto& { return r.unpackers[i]; }));
  }
  // This key is appended after the loops, so it is written last, after all the packer and unpacker
  // entries.
  fields.push_back(hexField<R>("unused14600", FIELD(unused14600)));
  return fields;
}

// A route pattern is empty only when all five members are zero; the routed list uses this to drop
// trailing empty entries.
bool emptyPattern(const RoutePattern& p) {
  return p.zone == 0 && p.net == 0 && p.node == 0 && p.point == 0 && p.flags == 0;
}

}  // namespace

const std::vector<TextField<ConfigRecord>>& systemFields() {
  // The table is built once, on the first call. Later calls return the same vector, and C++ makes
  // that first construction safe across threads.
  static const auto fields = makeSystemFields();
  return fields;
}

const std::vector<TextField<PackRoute>>& packRouteFields() {
  using R = PackRoute;
  static const std::vector<TextField<R>> fields = {
      addressField<R>("via", FIELD(via)),
      listField<R>("routed", FIELD(routed), formatPattern, parsePattern, emptyPattern),
  };
  return fields;
}

const std::vector<TextField<UplinkEntry>>& uplinkFields() {
  using R = UplinkEntry;
  static const std::vector<TextField<R>> fields = {
      addressField<R>("address", FIELD(address)),
      textField<R>("areasFile", FIELD(areasFile)),
      textField<R>("robotName", FIELD(robotName)),
      textField<R>("password", FIELD(password)),
  };
  return fields;
}

const std::vector<TextField<AreaRecord>>& areaFields() {
  using R = AreaRecord;
  static const std::vector<TextField<R>> fields = {
      textField<R>("areaName", FIELD(areaName)),
      textField<R>("comment", FIELD(comment)),
      boardField<R>("board", FIELD(board)),
      charField<R>("group", FIELD(group)),
      textField<R>("originLine", FIELD(originLine)),
      numberField<R>("originAka", FIELD(originAka), false, 16),
      numberListField<R>("seenByAkas", FIELD(seenByAkas), 16),
      flagsField<R>("areaFlags", FIELD(areaFlags), areaFlagNames),
      numberField<R>("statMessages", FIELD(statMessages), true),
      numberField<R>("statDupes", FIELD(statDupes), true),
      hexField<R>("reserved190", FIELD(reserved190)),
      numberField<R>("keepDays", FIELD(keepDays)),
      numberField<R>("keepMessages", FIELD(keepMessages)),
      hexField<R>("reserved201", FIELD(reserved201)),
      addressListField<R>("exports", FIELD(exports)),
  };
  return fields;
}

const std::vector<TextField<NodeRecord>>& nodeFields() {
  using R = NodeRecord;
  static const std::vector<TextField<R>> fields = {
      addressField<R>("address", FIELD(address)),
      textField<R>("password", FIELD(password)),
      choiceField<R>("status", FIELD(status), statusNames),
      {"packer",
       [](const R& r) { return r.packer == noCompression ? std::string("none") : formatNumber(r.packer); },
       [](std::string_view v, R& r) -> Problem {
         if (equalsNoCase(v, "none")) {
           r.packer = noCompression;
           return std::nullopt;
         }
         std::uint32_t number = 0;
         if (parseNumber(v, 9, number)) return "packer is a program number 0 to 9 or none";
         r.packer = static_cast<std::uint8_t>(number);
         return std::nullopt;
       }},
      lettersField<R>("groups", FIELD(groups)),
      choiceField<R>("capability", FIELD(capability), capabilityNames),
      flagsField<R>("nodeFlags", FIELD(nodeFlags), nodeFlagNames),
      hexField<R>("reserved61", FIELD(reserved61)),
  };
  return fields;
}

#undef FIELD

}  // namespace orv::editor::text
