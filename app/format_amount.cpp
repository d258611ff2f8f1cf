/*
 * Groups the digits first, so that the padding can count the commas and the sign too.
 */
#include "app/format_amount.h"

namespace {
constexpr uint8_t FieldWidth = 12;
}

ShortString FormatAmount(int64_t amount, const ShortString& suffix) {
  const ShortString plain = DecimalText(amount);
  const uint8_t sign = amount < 0 ? 1 : 0;
  const uint8_t digits = plain.length - sign;
  ShortString grouped;
  if (sign) Append(grouped, '-');
  for (uint8_t i = 0; i < digits; ++i) {
    // Looks at the digits still to come: in 1457664 commas go before i = 1 (6 left) and i = 4 (3
    // left).
    if (i > 0 && (digits - i) % 3 == 0) Append(grouped, ',');
    Append(grouped, plain[sign + i]);
  }
  ShortString text;
  for (uint8_t width = grouped.length; width < FieldWidth; ++width) Append(text, ' ');
  Append(text, grouped);
  Append(text, suffix);
  return text;
}
