// The preview before and after a conversion, painted on canvases from the core's display lists
// (web/preview_bytes.h describes the bytes) as the desktop windows paint them: white page, lines
// one pixel wide, points as dots, texts scaled to their height and length.
'use strict';

const previewFonts = '"MS Gothic", "IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "Noto Sans JP", "TakaoGothic", "VL Gothic", "Droid Sans Fallback", sans-serif';
// Texts are laid out at this size and scaled to theirs; smaller than a pixel they are left out.
const layoutPixels = 100;
const smallestTextPixels = 1;

function readPreview(buffer) {
  const view = new DataView(buffer);
  const decoder = new TextDecoder();
  let at = 0;
  const u32 = () => { const v = view.getUint32(at, true); at += 4; return v; };
  const f64 = () => { const v = view.getFloat64(at, true); at += 8; return v; };
  const point = () => [f64(), f64()];
  const points = () => { const n = u32(); const p = new Float64Array(2 * n); for (let i = 0; i < 2 * n; i++) p[i] = f64(); return p; };
  const text = () => { const n = u32(); const s = decoder.decode(new Uint8Array(buffer, at, n)); at += n; return s; };
  const colour = () => '#' + u32().toString(16).padStart(6, '0');
  const list = () => {
    const l = { min: point(), max: point(), fills: [], polylines: [], points: [], texts: [] };
    for (let n = u32(); n > 0; n--) { const c = colour(); const rings = []; for (let r = u32(); r > 0; r--) rings.push(points()); l.fills.push({ colour: c, rings }); }
    for (let n = u32(); n > 0; n--) { const c = colour(); const closed = u32() !== 0; l.polylines.push({ colour: c, closed, points: points() }); }
    for (let n = u32(); n > 0; n--) { const c = colour(); l.points.push({ colour: c, at: point() }); }
    for (let n = u32(); n > 0; n--) {
      const c = colour();
      const anchor = point();
      const angle = f64(), height = f64(), width = f64(), length = f64();
      l.texts.push({ colour: c, anchor, angle, height, width, length, text: text(), font: text() });
    }
    return l;
  };
  const before = list();
  const after = list();
  return { before, after, insertsDissolved: u32() };
}

function paintPreview(canvas, list) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  const w = canvas.width, h = canvas.height;
  const g = canvas.getContext('2d');
  g.fillStyle = '#ffffff';
  g.fillRect(0, 0, w, h);
  const fw = list.max[0] - list.min[0], fh = list.max[1] - list.min[1];
  const k = Math.min(w / fw, h / fh);
  const cx = (list.min[0] + list.max[0]) / 2, cy = (list.min[1] + list.max[1]) / 2;
  const X = (x) => w / 2 + k * (x - cx);
  const Y = (y) => h / 2 - k * (y - cy);
  const trace = (p) => { g.moveTo(X(p[0]), Y(p[1])); for (let i = 2; i < p.length; i += 2) g.lineTo(X(p[i]), Y(p[i + 1])); };

  for (const f of list.fills) {
    g.beginPath();
    for (const ring of f.rings) { trace(ring); g.closePath(); }
    g.fillStyle = f.colour;
    g.fill('evenodd');
  }
  g.lineWidth = ratio;
  for (const l of list.polylines) {
    g.beginPath();
    trace(l.points);
    if (l.closed) g.closePath();
    g.strokeStyle = l.colour;
    g.stroke();
  }
  for (const p of list.points) {
    g.beginPath();
    g.arc(X(p.at[0]), Y(p.at[1]), 1.5 * ratio, 0, 2 * Math.PI);
    g.fillStyle = p.colour;
    g.fill();
  }
  g.textBaseline = 'alphabetic';
  for (const t of list.texts) {
    const height = t.height * k;
    if (!t.text || !(height >= smallestTextPixels)) continue;
    g.save();
    g.font = `${layoutPixels}px ${t.font ? JSON.stringify(t.font) + ', ' : ''}${previewFonts}`;
    const advance = g.measureText(t.text).width;
    const sy = height / layoutPixels;
    const sx = t.length > 0 && advance > 0 ? (t.length * k) / advance : sy;
    g.translate(X(t.anchor[0]), Y(t.anchor[1]));
    g.rotate((-t.angle * Math.PI) / 180);
    g.scale(sx, sy);
    g.fillStyle = t.colour;
    g.fillText(t.text, 0, 0);
    g.restore();
  }
}
