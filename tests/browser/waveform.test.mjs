// The outputs' view of the front panel at pixel ratios 1 and 2: zoom about the pointer and drag
// one to one, labels apart from the traces and whole, the window of 800 x 600 pixels; the view
// empty and the downloads off while nothing plays, after a restart and after a failed pass.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Panel, eventually } from './panel.mjs';

const panel = new Panel();

before(() => panel.startWithScpi());
after(() => panel.stop());

// Lines on the raw SCPI socket, done once the instrument answers *OPC?.
const scpi = (...lines) => panel.query(...lines, '*OPC?');

const info = (page) => page.textContent('#waveform-info');
const showsPattern = async (page) => (await info(page)).startsWith('pattern');

// The view's geometry in CSS pixels: where the plot starts and ends, and the time under x.
function geometry(page) {
  return page.evaluate(() => ({
    left: waveform.labelWidth, right: waveform.plotRight(), width: waveform.cssWidth(),
    from: waveform.from, to: waveform.to,
  }));
}

// Pixels of the trace colours left of the plot, where the row labels are.
function tracePixelsBesideThePlot(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('waveform');
    const scale = window.devicePixelRatio;
    const columns = Math.floor(waveform.labelWidth * scale) - 1;
    const data = canvas.getContext('2d').getImageData(0, 0, columns, canvas.height).data;
    let found = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      const near = (want) => Math.abs(r - want[0]) < 24 && Math.abs(g - want[1]) < 24
        && Math.abs(b - want[2]) < 24;
      const blue = near([0x1f, 0x6f, 0xb5]);
      const orange = near([0xc0, 0x70, 0x00]);
      found += blue || orange ? 1 : 0;
    }
    return found;
  });
}

for (const ratio of [1, 2]) {
  test(`at pixel ratio ${ratio} the wheel zooms about the pointer, a drag moves one to one, `
       + 'and labels and traces keep apart and whole', async () => {
    await scpi(':SOUR:CHAN1:MODE CLOC', ':SOUR:CHAN1:CLOC:FREQ 1MHZ', ':SOUR:CHAN2:MODE CLOC',
               ':SOUR:CHAN2:CLOC:FREQ 250KHZ');
    const page = await panel.openPage(ratio);
    await eventually(() => showsPattern(page), 'the pattern on the page');
    const box = await page.locator('#waveform').boundingBox();
    const start = await geometry(page);
    const x = start.left + 0.3 * (start.right - start.left);
    const timeAt = (g) => g.from + (x - g.left) * (g.to - g.from) / (g.right - g.left);

    await page.mouse.move(box.x + 1 + x, box.y + 100);
    await page.mouse.wheel(0, -100);
    await eventually(async () => (await geometry(page)).to - (await geometry(page)).from
                     < start.to - start.from, 'a zoom');
    const zoomed = await geometry(page);
    const span = zoomed.to - zoomed.from;
    assert.ok(Math.abs(timeAt(zoomed) - timeAt(start)) < 0.01 * span,
              `the time under the pointer stays: ${timeAt(start)} then ${timeAt(zoomed)}`);

    await page.mouse.down();
    await page.mouse.move(box.x + 1 + x - 100, box.y + 100, { steps: 5 });
    await page.mouse.up();
    const dragged = await geometry(page);
    const expected = 100 * span / (zoomed.right - zoomed.left);
    assert.ok(Math.abs(dragged.from - zoomed.from - expected) < 0.01 * expected,
              `100 pixels move the view by ${expected} ps, not ${dragged.from - zoomed.from}`);

    assert.equal(await tracePixelsBesideThePlot(page), 0, 'no trace under the row labels');
    const labels = await page.evaluate(() => waveform.axisLabels);
    assert.ok(labels.length >= 3, 'time labels along the axis');
    for (const [left, right] of labels) {
      assert.ok(left >= 0 && right <= dragged.width, `a whole label: ${left} to ${right}`);
    }
    await page.context().close();
  });
}

test('an 800 x 600 window shows the page without scrolling sideways', async () => {
  for (const ratio of [1, 2]) {
    const page = await panel.openPage(ratio, 800, 600);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 800, `the page is ${width} pixels wide at pixel ratio ${ratio}`);
    await page.context().close();
  }
});

test('a failed generation pass empties the view, which says why, and the dump is off', async () => {
  const page = await panel.openPage(2);
  await scpi(':SOUR:CHAN1:MODE CLOC', ':SOUR:CHAN1:CLOC:FREQ 1MHZ');
  await eventually(() => showsPattern(page), 'a pattern');
  assert.equal(await page.getAttribute('#vcd', 'aria-disabled'), 'false');
  // Periods of one microsecond and of one second: far more transitions than a pattern holds.
  await scpi(':SOUR:CHAN2:MODE CLOC', ':SOUR:CHAN2:CLOC:FREQ 1.001HZ');
  await eventually(async () => (await info(page)).includes('Parameter error'),
                   'the reason on the page');
  assert.match(await info(page), /no pattern plays/);
  assert.equal(await page.getAttribute('#vcd', 'aria-disabled'), 'true');
  assert.equal(await page.getAttribute('#vcd', 'href'), null);
  await page.context().close();
});

test('after a restart the view stays empty until a pattern starts, the dump off', async () => {
  const page = await panel.openPage(1);
  await scpi(':SOUR:CHAN2:MODE OFF', ':SOUR:CHAN1:MODE CLOC', ':SOUR:CHAN1:CLOC:FREQ 1MHZ');
  await eventually(() => showsPattern(page), 'a pattern');
  // What the view says, and whether the dump could be had then, as it changes.
  await page.evaluate(() => {
    window.seen = [];
    new MutationObserver(() => window.seen.push([
      document.getElementById('waveform-info').textContent,
      document.getElementById('vcd').getAttribute('aria-disabled')]))
      .observe(document.getElementById('waveform-info'), { childList: true, characterData: true,
                                                           subtree: true });
  });
  await page.click('#restart');
  await eventually(async () => (await page.evaluate(() => window.seen))
    .some(([text]) => text === 'no pattern since the restart'), 'the empty view after the restart');
  const seen = await page.evaluate(() => window.seen);
  const empty = seen.find(([text]) => text === 'no pattern since the restart');
  assert.equal(empty[1], 'true', 'no dump to download then');
  await page.context().close();
});
