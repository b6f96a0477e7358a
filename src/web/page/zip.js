// A zip of stored (uncompressed) files with UTF-8 names, built as a Blob from the files' own
// bytes or Blobs: drawings compress little, and nothing is copied. A zip beyond what the format's 32-bit
// fields hold (4 GiB, 65,535 files) gets the ZIP64 records that hold more, instead of fields that
// would wrap round into a zip no program can read.
'use strict';

// `limits` are the largest size or offset and the largest number of files that the classic
// records hold (the format's own unless told otherwise).
function makeZip(files, limits = { bytes: 0xfffffffe, count: 0xfffe }) {
  const encoder = new TextEncoder();
  const now = new Date();
  const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
  const date = ((Math.max(now.getFullYear(), 1980) - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
  const utf8Names = 0x0800;
  const big = 0xffffffff;
  const u64 = (view, at, value) => {
    view.setUint32(at, value % 2 ** 32, true);
    view.setUint32(at + 4, Math.floor(value / 2 ** 32), true);
  };
  const parts = [];
  const central = [];
  let offset = 0;
  for (const f of files) {
    const name = encoder.encode(f.name);
    const size = f.data instanceof Blob ? f.data.size : f.data.length;
    // Sizes beyond the classic fields go in a ZIP64 extra field (both sizes in the local header;
    // the sizes and the offset that overflow in the central one).
    const wideSize = size > limits.bytes;
    const wideOffset = offset > limits.bytes;
    const version = wideSize || wideOffset ? 45 : 20;

    const localExtra = wideSize ? 20 : 0;
    const local = new DataView(new ArrayBuffer(30 + localExtra));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, version, true);
    local.setUint16(6, utf8Names, true);
    local.setUint16(8, 0, true);
    local.setUint16(10, time, true);
    local.setUint16(12, date, true);
    local.setUint32(14, f.crc, true);
    local.setUint32(18, wideSize ? big : size, true);
    local.setUint32(22, wideSize ? big : size, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, localExtra, true);
    if (wideSize) {
      local.setUint16(30, 0x0001, true);
      local.setUint16(32, 16, true);
      u64(local, 34, size);
      u64(local, 42, size);
    }
    parts.push(local.buffer.slice(0, 30), name, local.buffer.slice(30), f.data);

    const centralExtra = (wideSize ? 16 : 0) + (wideOffset ? 8 : 0);
    const entry = new DataView(new ArrayBuffer(46 + (centralExtra ? 4 + centralExtra : 0)));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, version, true);
    entry.setUint16(6, version, true);
    entry.setUint16(8, utf8Names, true);
    entry.setUint16(10, 0, true);
    entry.setUint16(12, time, true);
    entry.setUint16(14, date, true);
    entry.setUint32(16, f.crc, true);
    entry.setUint32(20, wideSize ? big : size, true);
    entry.setUint32(24, wideSize ? big : size, true);
    entry.setUint16(28, name.length, true);
    entry.setUint16(30, centralExtra ? 4 + centralExtra : 0, true);
    entry.setUint32(42, wideOffset ? big : offset, true);
    if (centralExtra) {
      entry.setUint16(46, 0x0001, true);
      entry.setUint16(48, centralExtra, true);
      let at = 50;
      if (wideSize) {
        u64(entry, at, size);
        u64(entry, at + 8, size);
        at += 16;
      }
      if (wideOffset) u64(entry, at, offset);
    }
    central.push(entry.buffer.slice(0, 46), name, entry.buffer.slice(46));
    offset += 30 + localExtra + name.length + size;
  }
  const centralSize = central.reduce((n, p) => n + p.byteLength, 0);
  const wide = files.length > limits.count || offset > limits.bytes || centralSize > limits.bytes;
  const tail = [];
  if (wide) {
    // The ZIP64 end of the central directory, and where it is.
    const end64 = new DataView(new ArrayBuffer(56));
    end64.setUint32(0, 0x06064b50, true);
    u64(end64, 4, 44);
    end64.setUint16(12, 45, true);
    end64.setUint16(14, 45, true);
    u64(end64, 24, files.length);
    u64(end64, 32, files.length);
    u64(end64, 40, centralSize);
    u64(end64, 48, offset);
    const locator = new DataView(new ArrayBuffer(20));
    locator.setUint32(0, 0x07064b50, true);
    u64(locator, 8, offset + centralSize);
    locator.setUint32(16, 1, true);
    tail.push(end64.buffer, locator.buffer);
  }
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, wide ? 0xffff : files.length, true);
  end.setUint16(10, wide ? 0xffff : files.length, true);
  end.setUint32(12, wide ? big : centralSize, true);
  end.setUint32(16, wide ? big : offset, true);
  return new Blob([...parts, ...central, ...tail, end.buffer], { type: 'application/zip' });
}
