/*
 * Asks the machine for a drive's bytes and reports each answer, failures included, through
 * MachineNoteDosCall before returning it unchanged.
 */
#include "platform/dos.h"
#include "platform/machine.h"

namespace {
int64_t Noted(DosService service, uint8_t drive, int64_t bytes) {
  DosCall call;
  call.service = service;
  call.drive = drive;
  call.result = bytes;
  MachineNoteDosCall(call);
  return bytes;
}
}  // namespace

int64_t DiskSize(uint8_t drive) { return Noted(DosService::DiskSize, drive, MachineDiskSize(drive)); }
int64_t DiskFree(uint8_t drive) { return Noted(DosService::DiskFree, drive, MachineDiskFree(drive)); }
