// VerSetConditionMask: the condition mask that VerifyVersionInfo reads, three bits of condition
// per kind of version information, the kind's bit number saying which three. Of several kinds
// named at once only the highest counts, as on Windows: a program names one per call.
#include "platform/win32.h"

ULONGLONG WINAPI VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  const ULONGLONG bits = condition & 0x07u;
  if (!typeMask || !bits) return conditionMask;
  for (int kind = 7; kind >= 0; --kind) {
    if (typeMask & (1u << kind)) return conditionMask | (bits << (kind * 3));
  }
  return conditionMask;
}
