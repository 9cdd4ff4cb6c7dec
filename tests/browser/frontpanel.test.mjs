// The front panel as a user sees it: kelvo-sim --http in real time, the page in Chromium. On a
// loaded machine the start-up's timer test may fail and the watchdog restart the instrument half
// a minute later, so the waits allow for that.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const goldenSplash = new URL('../display/golden/splash.png', import.meta.url);
const stateDir = mkdtempSync(join(tmpdir(), 'kelvo-panel-'));
let sim;
let browser;
let page;
let origin;

function startSimulator() {
  sim = spawn(process.env.KELVO_SIM, ['--http', '0', '--clock', 'real', '--state-dir', stateDir,
                                      '--console', join(stateDir, 'console.txt')],
              { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    sim.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /front panel on (http:\/\/127\.0\.0\.1:\d+)\//.exec(text);
      if (found) resolve(found[1]);
    });
    sim.on('exit', (code) => reject(new Error(`kelvo-sim ended early (${code}): ${text}`)));
  });
}

before(async () => {
  origin = await startSimulator();
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${origin}/`);
});

after(async () => {
  await browser?.close();
  if (sim && sim.exitCode === null) {
    const ended = new Promise((resolve) => sim.on('exit', resolve));
    sim.kill('SIGTERM');
    await ended;
  }
  rmSync(stateDir, { recursive: true, force: true });
});

// Pixels of the page's display canvas that differ from the picture, which the page decodes
// exactly as it decodes the frames it shows.
async function pixelsDifferingFrom(pngBase64) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none' });
    const reference = new OffscreenCanvas(480, 320).getContext('2d');
    reference.drawImage(bitmap, 0, 0);
    const want = reference.getImageData(0, 0, 480, 320).data;
    const have = document.getElementById('display').getContext('2d')
      .getImageData(0, 0, 480, 320).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        ++differing;
      }
    }
    return differing;
  }, pngBase64);
}

async function displayIsDark() {
  return page.evaluate(() => {
    const data = document.getElementById('display').getContext('2d')
      .getImageData(0, 0, 480, 320).data;
    return data.every((value, i) => i % 4 === 3 || value === 0);
  });
}

async function eventually(check, what, seconds = 90) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) assert.fail(`${what} within ${seconds} s`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const splash = readFileSync(goldenSplash).toString('base64');

test('the page shows the splash the firmware draws, the console and the breathing LED', async () => {
  await eventually(async () => (await pixelsDifferingFrom(splash)) === 0, 'the splash on the page');
  await eventually(async () => (await page.textContent('#console')).includes('FW-Version'),
                   'the boot banner in the console');
  assert.equal(await page.textContent('#link'), 'live');
  const colours = new Set();
  await eventually(async () => {
    colours.add(await page.$eval('#led', (led) => led.style.background));
    return colours.size >= 3;
  }, 'three colours of the breathing LED');
});

test('the restart button resets the instrument: the display goes dark, then the splash returns',
     async () => {
  await eventually(async () => (await pixelsDifferingFrom(splash)) === 0, 'the splash');
  await page.click('#restart');
  await eventually(displayIsDark, 'a dark display while the controller restarts');
  await eventually(async () => (await pixelsDifferingFrom(splash)) === 0,
                   'the splash after the restart');
  assert.equal(await page.textContent('#link'), 'live');
});

test('touches of the display reach the touch controller', async () => {
  const box = await page.locator('#display').boundingBox();
  await page.mouse.click(box.x + 100, box.y + 100);
  const statuses = await page.evaluate(async () => {
    const answers = [];
    for (const query of ['press&x=100&y=100', 'move&x=120&y=110', 'release&x=120&y=110',
                         'press&x=480&y=0']) {
      answers.push((await fetch(`/api/touch?action=${query}`, { method: 'POST' })).status);
    }
    return answers;
  });
  assert.deepEqual(statuses, [204, 204, 204, 400]);
});
